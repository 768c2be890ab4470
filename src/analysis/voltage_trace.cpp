// analysis/voltage_trace.cpp - the recorded voltage of a channel, read from the open DDF file.
#include "analysis/voltage_trace.h"

#include <cmath>
#include <cstdint>

#include "analysis/spike_train.h"
#include "model/code_tables.h"

namespace qv {
namespace {

constexpr std::int32_t kMaxSamples = 393215;
constexpr std::int32_t kFlatPoints = 10;
// No recorded voltage comes near this; a sample beyond it was read from the
// wrong place in the file.
constexpr double kImplausible = 1.0e7;

void NextBlockSize(DdfState& ddf) {
  const int positions = static_cast<int>(kDdfBlockSizes.size());
  // Positions count from 1, hence the subtraction when indexing. The last position modulo the
  // table length is 0, so the step after it returns to position 1.
  ddf.block_position = ddf.block_position % positions + 1;
  ddf.block_size = kDdfBlockSizes[static_cast<std::size_t>(ddf.block_position - 1)];
}

bool Plausible(float v) { return std::isfinite(v) && std::abs(v) <= kImplausible; }

}  // namespace

bool VoltageTrace(Workspace& ws, int p, double a, double b) {
  Panel& pn = ws.panel(p);
  DdfState& ddf = ws.ddf;
  const double dt = ddf.sample_interval;
  std::int32_t n = 0;
  bool end_of_file = false;
  double reached = a;
  // A second pass runs only after an implausible sample. It overwrites Y from index 0 and resets
  // the count and the end-of-file flag, so the result describes the last reading alone.
  for (int reading = 1; reading <= 2; ++reading) {
    n = 0;
    end_of_file = false;
    bool wrong_size = false;
    for (;; ++n) {
      // Multiplying from a each time keeps rounding errors from adding up over a long trace.
      reached = a + n * dt;
      if (!(reached < b) || n >= kMaxSamples) break;
      const VoltageSample s = ReadVoltageSample(ddf, pn.c0, reached);
      if (s.end_of_file) {
        end_of_file = true;
        break;
      }
      if (!Plausible(s.value)) {
        wrong_size = true;
        break;
      }
      pn.y[n] = s.value;
    }
    if (!wrong_size) break;
    NextBlockSize(ddf);
  }

  // This is the last index filled, not the number of samples: 11 samples give 10 and are kept,
  // while 10 give 9 and become the flat trace.
  std::int32_t count = n - 1;
  if (n >= 2) pn.y[0] = pn.y[1];
  pn.display_first = a;
  pn.display_last = reached;
  if (count < kFlatPoints) {
    for (double& v : pn.y.span(0, kFlatPoints + 1)) v = 0.0;
    count = kFlatPoints;
    pn.display_last = b;
  }
  pn.y_count = count;
  pn.masked = false;
  YRange(ws, p, false);
  // The absolute value moves each bound outward whatever its sign: a range of -60 to 40 becomes
  // -63 to 42, and a minimum of 20 becomes 19. A bound at 0 stays there.
  pn.y_min -= std::abs(pn.y_min * 0.05);
  pn.y_max += std::abs(pn.y_max * 0.05);
  pn.graph_type = gt::kVoltageTrace;
  return end_of_file;
}

VoltageSample VoltageAt(Workspace& ws, int p, double x) {
  VoltageSample s = ReadVoltageSample(ws.ddf, ws.panel(p).c0, x);
  // Only infinities and NaN become 0 here. A finite value beyond kImplausible is returned as read,
  // and this function does not step the block size.
  if (!std::isfinite(s.value)) s.value = 0.0f;
  return s;
}

}  // namespace qv
