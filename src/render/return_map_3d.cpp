// render/return_map_3d.cpp - the 3D return map on its rotatable oblique frame.
#include "render/return_map_3d.h"

#include <cmath>

#include "model/code_tables.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

constexpr int kMargin = 10;

std::size_t Step(int k) { return static_cast<std::size_t>(((k % 12) + 12) % 12); }

// A zoomed map shows the zoom window's index and value range, unless the
// graph is drawn along time.
bool Zoomed(const Workspace& ws, int p) {
  return ZoomActive(ws, p) && ws.panel(p).graph_type != gt::kVoltageTrace;
}

// Half the frame's floor and the height of its vertical axis.
int FrameRadius(const Panel& pn) { return (pn.width - 2 * kMargin) / 2; }
int FrameHeight(const Panel& pn) { return pn.height - kMargin - FrameRadius(pn); }

}  // namespace

void LayOut3DReturnMap(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  double lo = pn.y_min, hi = pn.y_max;
  if (Zoomed(ws, p)) {
    const ValueRange v = ZoomValueRange(ws, p - 4);
    lo = v.low;
    hi = v.high;
    pn.display_first = lo;
    pn.display_last = hi;
  }
  pn.drawing_scale = MakeDrawingScale(ws, p, FrameRadius(pn), FrameHeight(pn), lo, hi);
  if (pn.line_style == 2) pn.line_style = 0;
}

void Draw3DReturnMap(const Workspace& ws, int p, int tau, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int k = static_cast<int>(Step(pn.rotation_step));
  const int r = FrameRadius(pn);
  const int up = FrameHeight(pn);  // height of the vertical axis
  const long double half = r / 2.0L;
  auto corner_x = [&](int j) {
    return FloorToInt(r * static_cast<long double>(kProjectionA[Step(j)])) + kMargin;
  };
  auto corner_y = [&](int j) {
    return pn.height -
           (FloorToInt(half + r * static_cast<long double>(kProjectionB[Step(j)])) + kMargin);
  };

  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenStyle(PenStyle::kSolid);
  canvas.SetPenColour(ws.axis_colour);
  canvas.MoveTo(corner_x(k), corner_y(k));
  for (int j : {k + 3, k + 6, k + 9, k}) canvas.LineTo(corner_x(j), corner_y(j));
  canvas.MoveTo(corner_x(k), corner_y(k));
  canvas.LineTo(corner_x(k), corner_y(k) - up);

  long long first = 0, last = static_cast<long long>(pn.y_count) - 1 - 2LL * tau;
  double lo = pn.y_min, hi = pn.y_max;
  if (Zoomed(ws, p)) {
    const IndexRange ir = ZoomIndexRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    first = ir.first;
    last = ir.last;
    lo = v.low;
    hi = v.high;
  }
  if (lo == hi || last < first) return;
  const auto y = Entries(pn.y, first, last + 2LL * tau);
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  const auto d = static_cast<std::size_t>(tau);
  std::size_t i = 0;
  while (i + 1 < n && y[i] == 0.0) ++i;

  const long double a = kProjectionA[Step(k)], b = kProjectionB[Step(k)];
  const long double da3 = kProjectionA[Step(k + 3)] - a, da9 = kProjectionA[Step(k + 9)] - a;
  const long double db3 = kProjectionB[Step(k + 3)] - b, db9 = kProjectionB[Step(k + 9)] - b;
  const long double range = static_cast<long double>(hi) - lo;
  const Colour colour = GraphColour(ws, pn);
  canvas.SetPenColour(colour);
  auto uvw = [&](std::size_t at, long double& u, long double& v, long double& w) {
    u = (y[at] - lo) / range;
    v = (y[at + d] - lo) / range;
    w = (y[at + 2 * d] - lo) / range;
  };
  // The points' offsets, floor(r u da3) and the others, are formed in double
  // and taken where they lie farther than 1e-9 from an integer: the double
  // products differ from the extended ones by less than 1e-11 at any pixel
  // offset, so both floor alike there. Nearer an integer the extended form
  // decides, as everywhere else.
  const double range_d = static_cast<double>(range), r_d = r, up_d = up;
  const double da3_d = static_cast<double>(da3), da9_d = static_cast<double>(da9);
  const double db3_d = static_cast<double>(db3), db9_d = static_cast<double>(db9);
  // A value at the low end (silence in a density) gives exactly 0 in both.
  const auto floor_of = [](double value, auto extended) {
    if (value == 0.0) return 0;
    if (std::fabs(value) < 1048576.0) {
      int t = static_cast<int>(value);
      t -= value < t ? 1 : 0;
      if (std::fabs(value - t - 0.5) < 0.5 - 1e-9) return t;
    }
    return FloorToInt(extended());
  };
  long double u, v, w;
  uvw(i, u, v, w);
  const int x0 = FloorToInt(r * a + r * u * da3 + r * v * da9) + kMargin;
  const int y0 =
      pn.height - (FloorToInt(half + r * b + r * u * db3 + r * v * db9 + up * w) + kMargin);
  canvas.MoveTo(x0, y0);
  canvas.SetPixel(x0, y0, colour);
  const int base_x = FloorToInt(r * a) + kMargin;
  const int base_y = pn.height - (FloorToInt(half + r * b) + kMargin);
  for (; i < n; ++i) {
    const double ud = (y[i] - lo) / range_d;
    const double vd = (y[i + d] - lo) / range_d;
    const double wd = (y[i + 2 * d] - lo) / range_d;
    const auto ext_u = [&] { return (y[i] - lo) / range; };
    const auto ext_v = [&] { return (y[i + d] - lo) / range; };
    const auto ext_w = [&] { return (y[i + 2 * d] - lo) / range; };
    const int x = base_x + floor_of(r_d * ud * da3_d, [&] { return r * ext_u() * da3; }) +
                  floor_of(r_d * vd * da9_d, [&] { return r * ext_v() * da9; });
    const int row = base_y - floor_of(r_d * ud * db3_d, [&] { return r * ext_u() * db3; }) -
                    floor_of(r_d * vd * db9_d, [&] { return r * ext_v() * db9; }) -
                    floor_of(up_d * wd, [&] { return up * ext_w(); });
    if (pn.line_style == 1)
      canvas.LineTo(x, row);
    else
      canvas.SetPixel(x, row, colour);
  }
}

void RotateReturnMapRight(Panel& panel) { panel.rotation_step = (panel.rotation_step + 1) % 12; }

void RotateReturnMapLeft(Panel& panel) {
  panel.rotation_step = panel.rotation_step == 0 ? 11 : panel.rotation_step - 1;
}

}  // namespace qv
