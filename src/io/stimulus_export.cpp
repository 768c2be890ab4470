// io/stimulus_export.cpp - exports of post-stimulus scatters, latencies and overlapped bursts.
// bursts.
#include "io/stimulus_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "io/binary_io.h"
#include "io/export_files.h"
#include "model/code_tables.h"
#include "model/ranges.h"

namespace qv {
namespace {

// Latency points keep their stimulus time at X[kLatencyOffset + k] and the
// largest input sample before their spike at Y[kLatencyOffset + k].
constexpr std::int64_t kLatencyOffset = 120000;
// Each spike's precision sits in the upper half of the spike list.
constexpr std::int64_t kAuxiliaryOffset = 65536;
constexpr double kGroupTolerance = 0.001;  // seconds between stimulus times of one group
constexpr int kMaxGroups = 1024;

void ChannelLine(const Panel& pn, TextLines& out) {
  out.Text("Ch0: ").Integer(pn.c0).Text("  Ch1: ").Integer(pn.c1).EndLine();
}

struct LatencyGroup {
  double key = 0.0;         // stimulus time of the point that opened it
  std::int64_t opener = 0;  // that point
  std::int64_t count = 0;
  double sum = 0.0;
  double squares = 0.0;
};

void WriteJitterExport(Workspace& ws, int p, TextLines& out) {
  const Panel& pn = ws.panel(p);
  out.Text("    Peristimulus latency vs. spike jitter ").EndLine();
  ChannelLine(pn, out);

  const std::int64_t n = pn.y_count;
  std::vector<LatencyGroup> groups;
  std::vector<int> group_of(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), -1);
  for (std::int64_t k = 0; k < n; ++k) {
    const double time = pn.x[kLatencyOffset + k];
    auto g = std::find_if(groups.begin(), groups.end(), [&](const LatencyGroup& group) {
      return std::fabs(group.key - time) < kGroupTolerance;
    });
    if (g == groups.end()) {
      // Points of stimuli beyond the last group that fits are not listed.
      if (static_cast<int>(groups.size()) == kMaxGroups) continue;
      groups.push_back({time, k, 0, 0.0, 0.0});
      g = groups.end() - 1;
    }
    ++g->count;
    g->sum += pn.y[k];
    group_of[static_cast<std::size_t>(k)] = static_cast<int>(g - groups.begin());
  }
  // Groups of three points or fewer are too small for a spread and report none.
  auto mean_of = [](const LatencyGroup& g) {
    return g.count > 3 ? g.sum / static_cast<double>(g.count) : 0.0;
  };
  for (std::int64_t k = 0; k < n; ++k) {
    const int g = group_of[static_cast<std::size_t>(k)];
    if (g < 0) continue;
    LatencyGroup& group = groups[static_cast<std::size_t>(g)];
    const double d = pn.y[k] - mean_of(group);
    group.squares += d * d;
  }

  const bool delta_inw = ws.inw_loaded && pn.stimulus_display == 1;
  out.Text("Columns: Time [s] | Mean latency [ms] | S.D. of latency [ms]");
  if (delta_inw) out.Text(" | Delta-INW [nA]");
  out.EndLine();
  for (const LatencyGroup& g : groups) {
    const double mean = mean_of(g);
    if (!(mean > 0.0)) continue;
    const double sd = std::sqrt(g.squares / static_cast<double>(g.count - 1));
    out.Fixed(g.key, 5, 10).Fixed(mean, 5, 10).Fixed(sd, 5, 10);
    // The input amplitude of the point whose stimulus time is the group's key.
    if (delta_inw) out.Fixed(pn.y[kLatencyOffset + g.opener], 5, 10);
    out.EndLine();
  }
}

struct ScatterRange {
  double t0 = 0.0, t1 = 0.0;
  int first_trial = 1, last_trial = 1;
};

ScatterRange ScatterRangeOf(const Workspace& ws, int p, const RasterZoomRange* raster_zoom) {
  const Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  if (p > 4 && pn.zoom_active && raster_zoom)
    return {raster_zoom->t_first, raster_zoom->t_last, raster_zoom->trial_first,
            raster_zoom->trial_last};
  // The stretch the raster draws: up to 1.02 times the channel's end time,
  // which for trials is their largest time, not the last entry of the list.
  return {0.0, 1.02 * ch.end_time, 1, ch.trial_count};
}

// Post-stimulus trials fill the lower half of the spike list; the upper half
// holds each spike's precision.
std::int64_t TrialSpikeCount(const Channel& ch) {
  return std::min<std::int64_t>(ch.spikes.count, kAuxiliaryOffset);
}

// The largest input sample from max(0, floor((t - 2 PSWd) / dt)) to
// floor((t + PSWd) / dt), within the samples loaded.
double InputAmplitude(const Workspace& ws, double t) {
  const Panel& input = ws.panel(1);
  const double dt = ws.inw_dt;
  const double pswd = ws.params.psth_window;
  const auto from = static_cast<std::int64_t>(std::max(0.0, std::floor((t - 2.0 * pswd) / dt)));
  const auto to = std::min(static_cast<std::int64_t>(std::floor((t + pswd) / dt)),
                           static_cast<std::int64_t>(input.x_count) - 1);
  double amplitude = -1000000.0;
  for (std::int64_t i = from; i <= to; ++i) amplitude = std::max(amplitude, input.x[i]);
  return amplitude;
}

void WritePrecisionExport(const Workspace& ws, int p, const ScatterRange& r, TextLines& out) {
  out.Text("    Stimulus amplitude vs. precision ").EndLine();
  // Without an input waveform there is no amplitude to pair the precision with.
  if (!ws.inw_loaded || !(ws.inw_dt > 0.0)) return;
  const Channel& ch = ws.channel(ws.panel(p).c0);
  const std::int64_t count = TrialSpikeCount(ch);
  const FixedArray<double>& t = ch.spikes.times;
  std::int64_t i = 0;
  while (i < count && !(t[i] >= r.t0 && t[i] <= r.t1 && ch.trials[i] >= r.first_trial)) ++i;
  for (; i < count && t[i] > r.t0 && t[i] < r.t1 && ch.trials[i] == r.first_trial; ++i) {
    const double v = t[kAuxiliaryOffset + i];
    if (v > 0.0)
      out.Fixed(t[i], 4, 10)
          .Fixed(InputAmplitude(ws, t[i]), 4, 10)
          .Fixed(1000.0 * v, 4, 10)
          .EndLine();
  }
}

}  // namespace

void WriteLatencyExport(Workspace& ws, int p, TextLines& out) {
  if (ws.jitter_export_request) {
    ws.jitter_export_request = false;
    return WriteJitterExport(ws, p, out);
  }
  const Panel& pn = ws.panel(p);
  out.Text("    Peristimulus spike latency ").EndLine();
  ChannelLine(pn, out);
  for (std::int64_t k = 0; k < pn.y_count; ++k)
    out.Fixed(pn.x[kLatencyOffset + k], 5, 10)
        .Fixed(pn.y[k], 3, 8)
        .Fixed(ws.scratch[k], 0, 5)
        .EndLine();
}

void WriteScatterExport(Workspace& ws, int p, const RasterZoomRange* raster_zoom, TextLines& out) {
  const ScatterRange r = ScatterRangeOf(ws, p, raster_zoom);
  if (ws.precision_export_request) {
    ws.precision_export_request = false;
    return WritePrecisionExport(ws, p, r, out);
  }
  out.Text("    Post-stimulus scatter ").EndLine();
  const Channel& ch = ws.channel(ws.panel(p).c0);
  const FixedArray<double>& t = ch.spikes.times;
  const std::int64_t count = TrialSpikeCount(ch);
  for (std::int64_t i = 0; i < count; ++i) {
    const int trial = ch.trials[i];
    if (trial < r.first_trial || trial > r.last_trial || t[i] < r.t0 || t[i] > r.t1) continue;
    out.Fixed(t[i], 5, 10)
        .Integer(trial, 4)
        .Integer(JitterClass(t[kAuxiliaryOffset + i], ws.params.psth_window), 4);
    out.EndLine();
  }
}

std::string InputWaveformExportPath(const std::string& export_path) {
  return export_path.substr(0, export_path.size() - 2) + "in";
}

std::string InputWaveformExportText(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  TextLines out;
  out.Text("Data file: ").Text(ws.data_file_path).Text("     Input waveform").EndLine();
  // The scatter panel holds the stimulus in the form it shows; with the
  // stimulus hidden its series holds no samples, and the waveform as loaded
  // is written instead.
  const Panel& source = pn.stimulus_display == 0 ? ws.panel(1) : pn;
  const std::int64_t n = pn.stimulus_display == 0 ? source.x_count : source.y_count;
  const FixedArray<double>& values = pn.stimulus_display == 0 ? source.x : source.y;
  for (std::int64_t k = 0; k < n; ++k)
    out.Fixed(static_cast<double>(k) * ws.inw_dt, 5, 10).Fixed(values[k], 5, 10).EndLine();
  return out.Take();
}

std::vector<std::string> WriteOverlappedBursts(Workspace& ws, int p, TextLines out, int number) {
  Panel& pn = ws.panel(p);
  // The panel shows the voltage trace again, whatever happens to the files.
  struct BackToTrace {
    Panel& pn;
    ~BackToTrace() { pn.graph_type = gt::kVoltageTrace; }
  } back_to_trace{pn};

  const std::int64_t n = pn.y_count;
  const double high = ws.voltage_max;
  const double low = ws.voltage_min;
  const double dv = ws.ddf.sample_interval;

  // Onsets: the trace rises to Vmax after it was below Vmin.
  std::int64_t onsets = 0;
  bool armed = true;
  for (std::int64_t k = 0; k < n; ++k) {
    if (armed && pn.y[k] >= high) {
      pn.x[onsets++] = static_cast<double>(k);
      armed = false;
    } else if (!armed && pn.y[k] < low) {
      armed = true;
    }
  }
  // Pre-onset points, found backwards: the last sample below Vmin before each onset.
  std::int64_t pre_onsets = 0;
  if (onsets > 0) {
    const double last_onset = pn.x[onsets - 1];
    armed = true;
    for (std::int64_t k = n - 1; k >= 0; --k) {
      if (armed && pn.y[k] < low && static_cast<double>(k) < last_onset) {
        pn.x[onsets + pre_onsets++] = static_cast<double>(k);
        armed = false;
      } else if (!armed && pn.y[k] >= high) {
        armed = true;
      }
    }
  }
  // Times against the burst's onset, kept in the scratch list: counted up
  // from each onset, then down from each pre-onset point towards its onset.
  FixedArray<double>& time = ws.scratch;
  double t = 0.0;
  std::int64_t next = 0;
  for (std::int64_t k = 0; k < n; ++k) {
    time[k] = t;
    t += dv;
    if (next < onsets && static_cast<double>(k) == pn.x[next]) {
      t = 0.0;
      ++next;
    }
  }
  if (n > 0) t = time[n - 1];
  next = 0;
  for (std::int64_t k = n - 1; k >= 0; --k) {
    if (next < pre_onsets && static_cast<double>(k) == pn.x[onsets + next]) {
      t = time[k];
      ++next;
    }
    t -= dv;
    time[k] = t;
  }

  std::vector<std::string> written;
  std::string path = ExportFilePath(ws.data_file_path, number);
  const char* title = "     Overlapped bursts ";
  out.Text(title).EndLine();
  for (std::int64_t k = 0; k < n; ++k) {
    out.Fixed(time[k], 4, 12).Fixed(pn.y[k], 4, 12).EndLine();
    if (k + 1 < n && time[k] > 0.0 && time[k + 1] < 0.0) {
      // A new burst begins: its own file, numbered on. With no free number
      // left the remaining bursts stay in the current file.
      const std::optional<int> following = FreeExportNumber(ws.data_file_path, number + 1);
      if (!following) continue;
      WriteFileAtomically(path, out.str());
      written.push_back(path);
      number = *following;
      path = ExportFilePath(ws.data_file_path, number);
      out = TextLines();
      out.Text(title).EndLine();
    }
  }
  WriteFileAtomically(path, out.str());
  written.push_back(path);
  return written;
}

}  // namespace qv
