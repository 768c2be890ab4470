// render/axis_title.cpp - the axis titles of a panel: in the status bar and beside its axes.
#include "render/axis_title.h"

#include "model/code_tables.h"
#include "model/text_format.h"

namespace qv {
namespace {

// A sequence of the interval family against the spike number.
std::optional<std::string> IntervalTitle(int plot_type, const std::string& name,
                                         const std::string& unit, int tau) {
  const std::string u = " [" + unit + "]";
  switch (plot_type) {
    case pt::kYn:
      return name + u + " vs. Spike number [-]";
    case pt::kReturnMap2D:
    case pt::kColourMap:
      // With tau 2 and the name ISI this gives "ISI(i+2) [s] vs. ISI(i) [s]": the later value
      // belongs to the y axis, the earlier one to x.
      return name + "(i+" + std::to_string(tau) + ")" + u + " vs. " + name + "(i)" + u;
    case pt::kHistogram:
      return "Counts [1/s] vs. " + name + u;
    default:
      return std::nullopt;
  }
}

// A density sequence against time; `lagged` names it in the return map.
std::optional<std::string> DensityTitle(int plot_type, const std::string& name,
                                        const std::string& lagged, const std::string& unit,
                                        double delay) {
  const std::string u = " [" + unit + "]";
  switch (plot_type) {
    case pt::kYn:
      return name + u + " vs. Time [s]";
    case pt::kReturnMap2D:
    case pt::kColourMap:
      // The delay arrives as lag times sampling distance, not as a count of samples like tau in
      // IntervalTitle.
      return lagged + "(t+" + ShortValueText(delay) + ")" + u + " vs. " + lagged + "(t)" + u;
    case pt::kHistogram:
      return "Counts [1/s] vs. " + name + u;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The graph type selects the words and the unit, the plot type their arrangement. Each title
// returned here holds " vs. " exactly once, the separator SplitAxisTitle looks for.
std::optional<std::string> AxisTitle(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  const Parameters& q = ws.params;
  const int plot = pn.plot_type;
  switch (pn.graph_type) {
    case gt::kIsi:
      return IntervalTitle(plot, "ISI", "s", q.isi_lag);
    case gt::kIsiDeviation:
      return IntervalTitle(plot, "ISIDEV", "s", q.isi_lag);
    case gt::kIsiInst:
      // This interval graph takes the density lag, as ReturnMapDelay does for the drawing; the two
      // have to agree or the title names another delay than the map shows.
      return IntervalTitle(plot, "ISIINST", "1/s", q.density_lag);
    case gt::kSdf:
      // A lag of 5 samples at a step of 0.01 is passed on as a delay of 0.05.
      return DensityTitle(plot, "Spike density", "SDF", "1/s", q.density_lag * q.sample_step);
    case gt::kSdd:
      return DensityTitle(plot, "SDD", "SDD", "1/s*s", q.density_lag * q.sample_step);
    case gt::kSdfFourier:
      if (plot == pt::kYn) return "Amplitude [1/s] vs. Frequency [Hz]";
      return std::nullopt;
    case gt::kVoltageTrace:
      if (plot == pt::kYn) return "Membrane voltage [mV] vs. Time [s]";
      if (plot == pt::kReturnMap2D)
        return "Vm (t+" + ShortValueText(q.density_lag * ws.ddf.sample_interval) +
               ") [mV] vs. Vm(t) [mV]";
      return std::nullopt;
    case gt::kPeristimulusLatency:
      // Here the line style, not the plot type, decides what the x axis counts.
      if (pn.line_style == 0) return "Spike latency [ms] vs. Trial number [-]";
      return "Spike ltency [ms] vs. Stimulus time [s]";
    default:
      return std::nullopt;
  }
}

AxisTitles SplitAxisTitle(const std::string& title) {
  static constexpr std::string_view kVersus = " vs. ";
  const std::size_t at = title.find(kVersus);
  // This test has to come before the addition below: npos + 5 wraps round to 4, which would cut
  // the title at an arbitrary place.
  if (at == std::string::npos) return {title, ""};
  // For "ISI [s] vs. Spike number [-]" the separator is found at 7, so y takes the first 7
  // characters and x starts at 7 + 5 = 12.
  return {title.substr(0, at), title.substr(at + kVersus.size())};
}

}  // namespace qv
