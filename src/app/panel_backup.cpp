// app/panel_backup.cpp - swapping a panel's storage with the spare set and back.
#include "app/panel_backup.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "model/code_tables.h"

namespace qv {
namespace {

// Every field but the three series moves from `from` to `to`; moving the
// panel as a whole carries fields added to it later as well. The series of
// both stay where they were.
void CopyFields(Panel& from, Panel& to) {
  FixedArray<double> to_x = std::move(to.x), to_y = std::move(to.y),
                     to_masked = std::move(to.masked_y);
  FixedArray<double> from_x = std::move(from.x), from_y = std::move(from.y),
                     from_masked = std::move(from.masked_y);
  to = std::move(from);
  from.x = std::move(from_x);
  from.y = std::move(from_y);
  from.masked_y = std::move(from_masked);
  to.x = std::move(to_x);
  to.y = std::move(to_y);
  to.masked_y = std::move(to_masked);
}

std::ptrdiff_t Used(std::int32_t count, const FixedArray<double>& a) {
  return std::clamp<std::ptrdiff_t>(count, 0, static_cast<std::ptrdiff_t>(a.capacity()));
}

void CopyPrefix(const FixedArray<double>& from, FixedArray<double>& to, std::ptrdiff_t n) {
  const std::span<const double> src = from.span(0, n);
  std::copy(src.begin(), src.end(), to.span(0, n).begin());
}

// Maps keep their cells in the Y storage whatever the Y count says.
bool HoldsMatrix(int plot_type) {
  return plot_type == pt::kColourMap || plot_type == pt::kRecurrenceMap ||
         plot_type == pt::kSpectrogram;
}

}  // namespace

bool PanelBackup::Keep(Workspace& ws, int p) {
  if (kept_ == p) return true;
  if (kept_ != 0) return false;
  Panel& live = ws.panel(p);
  std::swap(live, held_);
  CopyFields(held_, live);
  // Panel 1's X storage also holds the input waveform, which the other
  // panels read; it goes along whole.
  const std::ptrdiff_t x = p == 1 && ws.inw_loaded ? static_cast<std::ptrdiff_t>(held_.x.capacity())
                                                   : Used(held_.x_count, held_.x);
  CopyPrefix(held_.x, live.x, x);
  const std::ptrdiff_t y = HoldsMatrix(held_.plot_type)
                               ? static_cast<std::ptrdiff_t>(held_.y.capacity())
                               : Used(held_.y_count, held_.y);
  CopyPrefix(held_.y, live.y, y);
  CopyPrefix(held_.masked_y, live.masked_y, Used(held_.y_count, held_.masked_y));
  kept_ = p;
  return true;
}

void PanelBackup::Restore(Workspace& ws) {
  if (kept_ == 0) return;
  std::swap(ws.panel(kept_), held_);
  kept_ = 0;
}

void PanelGuard::Arm() {
  if (owner_) return;
  if (backup_.kept() == 0 && backup_.Keep(ws_, p_)) {
    owner_ = true;
    exceptions_ = std::uncaught_exceptions();
  }
}

PanelGuard::~PanelGuard() {
  if (!owner_) return;
  if (std::uncaught_exceptions() > exceptions_)
    backup_.Restore(ws_);
  else
    backup_.Release();
}

}  // namespace qv
