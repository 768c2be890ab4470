// analysis/moving_moments.cpp - mean, S.D., skewness and kurtosis in windows along a spike train.
#include "analysis/moving_moments.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "analysis/spike_train.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

// Slides a fixed-size window along the first-order intervals of one spike train, or along the
// differences of neighbouring intervals, and reduces each window to one moment. MovingMoments
// takes the moment and the value source from the graph type, hands WindowMoment a lambda that
// derives each value from the spike times, and gathers the results in ws.scratch. The panel's
// series and display fields are replaced only after the last window has succeeded.
enum class Moment { kMean, kSd, kSkewness, kKurtosis };

// The moment of the window's values v(j), j = s .. s + size - 1.
template <typename Value>
double WindowMoment(Moment moment, std::int32_t s, std::int32_t size, Value v) {
  // The mean needs its own pass, because the power sums below are taken around it.
  double sum = 0.0;
  for (std::int32_t j = s; j < s + size; ++j) sum += v(j);
  const double m = sum / size;
  if (moment == Moment::kMean) return m;
  double e2 = 0.0, e3 = 0.0, e4 = 0.0;
  for (std::int32_t j = s; j < s + size; ++j) {
    const double e = v(j) - m;
    e2 += e * e;
    e3 += e * e * e;
    e4 += e * e * e * e;
  }
  switch (moment) {
    case Moment::kSd:
      return std::sqrt(e2 / (size - 1));
    case Moment::kSkewness:
      if (e2 == 0.0) break;
      return std::sqrt(static_cast<double>(size)) * e3 / std::pow(e2, 1.5);
    default:
      if (e2 == 0.0) break;
      return size * e4 / (e2 * e2);
  }
  throw ComputationError("Division by zero: the intervals of window " + std::to_string(s) +
                         " do not vary");
}

}  // namespace

void MovingMoments(Workspace& ws, int p, int graph_type) {
  if (graph_type < gt::kIsiMean || graph_type > gt::kIsiDevKurtosis)
    throw ComputationError("No moving moment for graph type " + std::to_string(graph_type));
  const std::int32_t size = ws.params.isi_sample_size;
  if (size < 2) throw ComputationError("Division by zero: a sample size below 2 has no variation");
  Panel& pn = ws.panel(p);
  const bool deviations = graph_type >= gt::kIsiDevMean;
  // Both groups of four graph types run in the order of the enumerators: type 16 gives (16 - 10) %
  // 4 = 2, kSkewness. Reordering Moment would change what each graph type computes.
  const auto moment = static_cast<Moment>((graph_type - gt::kIsiMean) % 4);
  const SpikeTrain& st = ws.channel(pn.c0).spikes;
  const std::span<const double> t = st.view();
  const std::int32_t last_interval = st.count - 2;  // I_(count - 2) ends at the closing spike
  const std::int32_t step = size / 2;
  // The difference at j reads t[j - 1], so the first window of differences starts at 1.
  const std::int32_t offset = deviations ? 1 : 0;
  // Windows go to the scratch list first, so that a fault leaves the panel's
  // series untouched.
  std::int32_t count = 0;
  // Only full windows count. Ten spikes give last_interval 8; with ISmp 5 the step is 2 and
  // windows start at 0, 2 and 4.
  for (std::int32_t s = offset; s + size - 1 <= last_interval; s += step) {
    double value;
    if (deviations) {
      value = WindowMoment(moment, s, size, [t](std::int32_t j) {
        const auto i = static_cast<std::size_t>(j);
        return (t[i + 1] - t[i]) - (t[i] - t[i - 1]);
      });
    } else {
      value = WindowMoment(moment, s, size, [t](std::int32_t j) {
        const auto i = static_cast<std::size_t>(j);
        return t[i + 1] - t[i];
      });
    }
    ws.scratch[count] = value;
    ++count;
  }
  const std::span<const double> values = ws.scratch.span(0, count);
  std::copy(values.begin(), values.end(), pn.y.span(0, count).begin());
  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
  pn.y_count = count;
  pn.masked = false;
  YRange(ws, p, true);
  pn.display_first = 0;
  pn.display_last = count - 1;
  pn.graph_type = graph_type;
}

}  // namespace qv
