// model/parameter_rules.cpp - preselection, stepping, typed entry and dependencies of the
// parameters.
#include "model/parameter_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/code_tables.h"
#include "model/limits.h"
#include "model/parameter_table.h"
#include "model/text_format.h"

namespace qv {
namespace {

// Works out how the parameter list answers the user: the row preselected for a graph, the value a
// step or a typed text leads to, the other parameter that moves with it, and the panels that must
// follow. StepParameter turns a row into an ID, finds the next value, refuses it if a series would
// grow too long, stores it and then adjusts the coupled parameter. AcceptParameterText checks a
// typed number against the table's limits and couples only the burst pair. Both describe their
// effect in a ParameterChange, and PanelUpdateForParameter then tells for one panel whether to
// repaint or recompute.
bool AnyOf(int v, std::initializer_list<int> set) {
  for (int s : set)
    if (v == s) return true;
  return false;
}

bool Within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The ISI-type graphs whose return maps take the ITau lag.
bool IsiLagGraph(int g) { return AnyOf(g, {1, 3, 7, 26, 27}) || Within(g, 50, 58); }
// The ISI-type graphs with an ISI histogram.
bool IsiHistogramGraph(int g) { return AnyOf(g, {1, 3, 7, 26, 27}) || Within(g, 50, 64); }

// Largest index of a series: a resolution that would need more points is refused.
constexpr double kLastSeriesIndex = static_cast<double>(kSeriesCapacity - 1);
// With 768 cells the last index is 767, so a width of 0.1 at a resolution of 0.0001 (1000 steps)
// is too fine for a colour map.
constexpr double kLastColourMapIndex = kColourMapSize - 1;

// A counter stepped by `delta` unless it sits at the bound it moves towards.
std::optional<double> StepCount(double x, bool increase, int delta, int lo, int hi) {
  // Only the starting value is tested, so a step of 2 needs x to share the parity of its bounds:
  // 23 goes to 25, and 25 is refused.
  if (increase ? x >= hi : x <= lo) return std::nullopt;
  return increase ? x + delta : x - delta;
}

// Summed steps can miss 0 by a rounding error; this turns such a remainder into a true 0.
double SnapToZero(double x) { return std::fabs(x) < 0.00001 ? 0.0 : x; }

// Own-group IDs of the parameters a stepped one drags along.
int ResolutionOfWidth(int base) { return base == 3 ? 5 : base == 7 ? 9 : 26; }
// Each bin width has the ID just below its resolution: 4 for 5, 8 for 9 and 25 for 26.
int BinOfResolution(int base) { return base - 1; }

std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  // A text of blanks alone becomes an empty view, which ParseNumber refuses.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The whole text as one number; a leading "+" is allowed, nothing after it.
std::optional<double> ParseNumber(std::string_view text, bool integer) {
  text = TrimBlanks(text);
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    // std::from_chars takes a minus but no plus, so the plus is removed by hand; without this test
    // "+-5" would be read as -5.
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (integer) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // Parsing stops at the first character that does not fit, so the end must be reached: this
    // refuses "7abc" and, for an integer, "2.5".
    if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
    return static_cast<double>(v);
  }
  double v = 0.0;
  auto [end, ec] = std::from_chars(first, last, v);
  // std::from_chars also reads "inf" and "nan", hence the test for a finite value.
  if (ec != std::errc() || end != last || text.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// FindParameter resolves 47..50 to the ISI histogram parameters and 51 to PkNL, so these IDs need
// their own exclusion; the values of 47..50 can still be typed under the IDs 2..5.
bool EditableInDialog(int id) { return FindParameter(id) != nullptr && !Within(id, 47, 51); }

}  // namespace

// The rules run from top to bottom and the last match wins, so their order matters. Graph 19 with
// plot type 2 first gets row 4 and then row 7. The result is a row, not an ID: row 7 means
// parameter 7 or 27 depending on the graph's group.
int PreselectedRow(int g, int p, bool inw_loaded, int stimulus_display, int previous_row) {
  int row = previous_row;
  if (AnyOf(g, {1, 3}) && AnyOf(p, {1, 13})) row = 1;
  if (Within(g, 10, 17) || g == 25) row = 10;
  if (IsiLagGraph(g) && AnyOf(p, {2, 3, 6, 7})) row = 11;
  if (IsiHistogramGraph(g) && AnyOf(p, {4, 5})) row = 3;
  if (AnyOf(g, {2, 18}) && AnyOf(p, {1, 2, 4, 5})) row = 7;
  if (AnyOf(g, {30, 40, 62, 63, 65, 66}) && p == 1) row = 1;
  if (AnyOf(g, {19, 20})) row = 4;
  if (AnyOf(g, {19, 20, 30, 40, 47}) && AnyOf(p, {2, 3, 6, 7})) row = 7;
  if (AnyOf(g, {30, 40}) && p == 9) row = 8;
  if (AnyOf(g, {19, 20, 30, 40}) && AnyOf(p, {4, 5})) row = 4;
  if (AnyOf(g, {33, 43})) row = 10;
  if (Within(g, 70, 72)) row = 1;
  // Must follow the rule for graphs 70 to 72, whose row 1 it replaces.
  if (g == 70 && inw_loaded && stimulus_display == 3) row = 3;
  if (g == 75) row = 8;
  if (g == 46) row = 12;
  return row;
}

std::optional<double> DecadeStep(double x, double min, double max, bool increase) {
  if (increase ? x >= max : x <= min) return std::nullopt;
  if (!(x > 0.0) || !std::isfinite(x)) return std::nullopt;
  const double l = std::log10(x);
  double e = std::floor(l);
  // The tolerances keep 1.0 reached by summing steps in the decade of 1.
  if (increase && l - e > 0.99) e += 1.0;
  // Going down, a power of ten counts as the top of the decade below: 1.0 moves by 0.05 to 0.95,
  // while going up it moves by 0.5 to 1.5.
  if (!increase && l - e < 0.01) e -= 1.0;
  const double step = std::pow(10.0, e) / 2.0;
  return increase ? x + step : x - step;
}

std::optional<double> MinimumStep(double x, double min, double max, bool increase) {
  if (increase ? x >= max : x <= min) return std::nullopt;
  if (!std::isfinite(x)) return std::nullopt;
  // The two windows mirror each other, so that both directions use the same grid: 0.009 goes up to
  // 0.01 by 0.001 and 0.01 goes back to 0.009, but 0.01 goes up to 0.015. They also contain 0,
  // whose logarithm does not exist.
  const bool near_zero = increase ? (x > -0.0101 && x < 0.0091) : (x > -0.0091 && x < 0.0101);
  double step = 0.001;
  if (!near_zero) {
    const double l = std::log10(std::fabs(x));
    double e = std::floor(l);
    // There is no counterpart for downward steps as in DecadeStep, so 1.0 goes down by 0.5 to 0.5.
    if (l - e > 0.99) e += 1.0;
    step = std::pow(10.0, e) / 2.0;
  }
  return SnapToZero(increase ? x + step : x - step);
}

bool IsRoundValue(double v) {
  if (!(v > 0.0) || !std::isfinite(v)) return false;
  for (double factor : {1.0, 3.0, 6.0}) {
    // The added 0.001 keeps a logarithm just short of a whole number from falling to the one
    // below. For 0.3 the factor 3 gives -0.999, which lies 0.001 above -1 and passes; 0.35 fails
    // with all three factors.
    const double g = std::log10(v / factor) + 0.001;
    if (g - std::floor(g) < 0.01) return true;
  }
  return false;
}

// Every panel counts, even one that the arrangement hides, since only its plot type and graph type
// are read.
ColourMapFlags ColourMapFlagsOf(const Workspace& ws) {
  ColourMapFlags flags;
  for (int p = 1; p <= kPanelCount; ++p) {
    const Panel& panel = ws.panel(p);
    if (panel.plot_type != 5) continue;
    (panel.graph_type < 30 ? flags.below_30 : flags.from_30) = true;
  }
  return flags;
}

// A refused step leaves the parameters as they were, because storing comes after all the tests;
// ws.parameter_id may have changed by then.
ParameterChange StepParameter(Workspace& ws, int row, bool increase) {
  ParameterChange result;
  const int id = ParameterIdOfRow(ws.panel(ws.selected_panel).graph_type, row);
  if (id == 0) return result;
  // Set before the lookup, so an empty row is selected too: row 14 of the SDF group gives ID 34,
  // which has no parameter.
  ws.parameter_id = id;
  const ParameterInfo* info = FindParameter(id);
  if (info == nullptr) return result;

  Parameters& pr = ws.params;
  const int base = info->id;  // the rules are written for the own-group IDs
  // For a parameter shown in a second group, shift leads from its own ID to that group's ID. ID 48
  // has base 3 and shift 45, so its resolution, own ID 5, is reported as 50.
  const int shift = id - base;
  const double x = ParameterValue(pr, id);
  const double t = ws.recording_duration;
  std::optional<double> next;
  switch (base) {
    case 1:
    case 11:
    case 27:
      next = StepCount(x, increase, 1, 1, 250);
      break;
    case 14:
    case 28:
      next = StepCount(x, increase, 1, 0, 250);
      break;
    case 13:
    case 46:
      // Both counts stay odd, which is why they move by 2.
      next = StepCount(x, increase, 2, base == 13 ? 3 : 5, 25);
      break;
    case 51:
      next = StepCount(x, increase, 1, 3, 50);
      break;
    case 15: {
      const double span = x - pr.burst_position;
      // Keeps BEnd at least one above BPos and, on upward steps, at most four above it: with BPos
      // 3, BEnd can be stepped from 4 up to 7.
      if (increase ? (x >= 250 || span >= kMaxSteppedBurstSpan) : (x <= 0 || span <= 1)) break;
      next = increase ? x + 1 : x - 1;
      break;
    }
    case 12:
      if (id == 12) {
        // The ISI group's row stops at the bound instead of refusing the step.
        const double v = std::clamp(increase ? x + 5 : x - 5, 0.0, 100.0);
        if (v != x) next = v;
      } else if (increase ? x + 5 <= 100 : x - 5 >= 0) {
        // Under the shared ID 32 the full step of 5 must fit: 98 stays at 98, where the ISI row
        // would go to 100.
        next = increase ? x + 5 : x - 5;
      }
      break;
    case 23:
      if (increase ? x < 500 : x > -500) next = SnapToZero(increase ? x + 1 : x - 1);
      break;
    case 2:
    case 6:
      // These minima may be 0 or negative, which DecadeStep refuses.
      next = MinimumStep(x, info->min, info->max, increase);
      break;
    case 10:
      next = DecadeStep(x, info->min, info->max, increase);
      // The field takes whole numbers only, and the power of ten may carry a rounding error that
      // SetParameterValue would refuse.
      if (next) next = std::round(*next);
      break;
    default:
      next = DecadeStep(x, info->min, info->max, increase);
      break;
  }
  if (!next) return result;
  const double d = *next;

  // Steps that would make a series or a colour map too long are not made.
  switch (base) {
    case 5:
    case 9:
    case 26: {
      const ColourMapFlags maps = ColourMapFlagsOf(ws);
      // SDF histograms follow the maps of graph types from 30, the two ISI histograms those below
      // 30.
      const bool capped = base == 26 ? maps.from_30 : maps.below_30;
      // The width lies two IDs below its resolution: 3 for 5, 7 for 9 and 24 for 26.
      const double width = ParameterValue(pr, base - 2 + shift);
      if (width / d > (capped ? kLastColourMapIndex : kLastSeriesIndex)) return result;
      break;
    }
    case 22:
      // A recording of 3600 s can be sampled at 0.0095 s (378947 steps) but not at 0.009 s, whose
      // 400000 steps exceed the last index 393215.
      if (std::floor(t / d) > kLastSeriesIndex) return result;
      break;
    case 42:
      if (t / d > kLastSeriesIndex) return result;
      break;
    case 43:
      // LTau must stay strictly above ws.inw_dt while inw_loaded is set, and above 0 otherwise.
      if (!(d > (ws.inw_loaded ? ws.inw_dt : 0.0))) return result;
      break;
    default:
      break;
  }

  SetParameterValue(pr, id, d);
  result.refresh_cell = true;
  // No panel depends on EDim, NmEv or PkNL in the dependency table, so only their cell is
  // refreshed.
  result.changed = !AnyOf(base, {13, 46, 51});
  result.lag_display = AnyOf(base, {11, 27});

  int coupled = 0;
  switch (base) {
    case 3:
    case 7:
    case 24:
      // A round width brings its resolution along at a hundredth, so 0.3 sets 0.003. The resulting
      // 100 steps are below both caps; other widths leave the resolution alone.
      if (IsRoundValue(d)) {
        coupled = ResolutionOfWidth(base);
        SetParameterValue(pr, coupled + shift, d / 100.0);
      }
      break;
    case 21:
      // A round window sets the sampling step to a twentieth, 0.3 giving 0.015, but only if the
      // whole recording still fits the series.
      if (IsRoundValue(d) && std::floor(t / (d / 20.0)) <= kLastSeriesIndex) {
        coupled = 22;
        pr.sample_step = d / 20.0;
      }
      break;
    case 5:
    case 9:
    case 26:
      // A bin may not be narrower than the resolution: stepping that from 0.001 to 0.0015 lifts a
      // bin of 0.001 to 0.0015 as well.
      if (d > ParameterValue(pr, BinOfResolution(base) + shift)) {
        coupled = BinOfResolution(base);
        SetParameterValue(pr, coupled + shift, d);
      }
      break;
    case 14:
      coupled = 15;
      // BEnd moves with BPos, so the number of intervals between them is kept.
      pr.burst_end += increase ? 1 : -1;
      break;
    default:
      break;
  }
  if (coupled != 0) result.coupled_id = coupled + shift;
  return result;
}

// An ID without a parameter gives an empty text here, whereas ParameterListValueText throws.
std::string ParameterDialogValueText(const Parameters& params, int id) {
  const ParameterInfo* info = FindParameter(id);
  if (info == nullptr) return {};
  const double v = ParameterValue(params, id);
  if (info->is_integer()) return std::to_string(static_cast<long long>(v));
  return ShortenNumberText(FormatFixed(v, info->decimals));
}

ParameterPrompt ParameterPromptFor(const Parameters& params, int id) {
  if (!EditableInDialog(id)) return {};
  return {true, std::string(FindParameter(id)->description), ParameterDialogValueText(params, id)};
}

ParameterChange AcceptParameterText(Parameters& params, int id, std::string_view text) {
  ParameterChange result;
  if (!EditableInDialog(id) || text.empty() || text == " ") return result;
  const ParameterInfo& info = *FindParameter(id);
  // EDim is parsed as a real so that "7.9" is accepted and cut to 7; other integer parameters
  // refuse a fraction.
  std::optional<double> value = ParseNumber(text, info.is_integer() && id != 13);
  if (!value || *value < info.min || *value > info.max) return result;
  double v = *value;
  if (id == 13) {
    v = std::trunc(v);
    // An even dimension goes down to the next odd one, 6 to 5. As the lower limit 3 is odd, this
    // cannot fall below it.
    if (std::fmod(v, 2.0) == 0.0) v -= 1.0;
  }
  // An even NmEv is refused, not adjusted as EDim is.
  if (id == 46 && std::fmod(v, 2.0) == 0.0) return result;

  SetParameterValue(params, id, v);
  if (id == 14) {
    // Typing either end of the burst range reduces it to one interval: BPos 3 sets BEnd 4, and
    // BEnd 8 sets BPos 7. A wider range comes from stepping BEnd.
    params.burst_end = params.burst_position + 1;
    result.coupled_id = 15;
  } else if (id == 15) {
    params.burst_position = params.burst_end - 1;
    result.coupled_id = 14;
  }
  // Set for every accepted text, even if the number equals the stored one.
  result.changed = true;
  result.refresh_cell = true;
  result.lag_display = AnyOf(id, {11, 27});
  return result;
}

bool PanelDependsOnParameter(const Workspace& ws, int p, int id) {
  const Panel& panel = ws.panel(p);
  const int g = panel.graph_type;
  const int pt = panel.plot_type;
  // IHMn and IHWd also bound the ISI axis of the sequence plots when the ISI
  // maximum follows IHWd.
  const bool isi_range_plot =
      AnyOf(pt, {4, 5, 11}) || (AnyOf(pt, {1, 2, 3, 13}) && ws.options.isi_max_to_ihwd);
  // The ID is matched as given, not reduced to its own-group ID, so shared parameters have a case
  // for each of their IDs, such as 12 and 32 for CMLv.
  switch (id) {
    case 1:
      return AnyOf(g, {1, 3, 7, 19, 20, 21, 22, 26, 27});
    case 2:
      return (AnyOf(g, {1, 7, 25}) || Within(g, 50, 64)) && isi_range_plot;
    case 3:
      return (IsiHistogramGraph(g) || g == 25) && isi_range_plot;
    case 4:
    case 5:
      return IsiHistogramGraph(g) && AnyOf(pt, {4, 5});
    case 6:
      return AnyOf(g, {2, 18}) && AnyOf(pt, {1, 2, 4, 5});
    case 7:
      return AnyOf(g, {2, 18}) && Within(pt, 1, 5);
    case 8:
    case 9:
      return AnyOf(g, {2, 18}) && AnyOf(pt, {4, 5});
    case 10:
      return Within(g, 10, 17) || g == 25;
    case 11:
      return IsiLagGraph(g) && AnyOf(pt, {2, 3, 5, 6, 7});
    case 12:
      return AnyOf(pt, {5, 6}) || (pt == 4 && ws.options.show_cmap_level);
    case 14:
      return AnyOf(g, {1, 3, 26, 27}) && Within(pt, 1, 5);
    case 15:
      // Outside graph 68, BEnd has an effect only once BPos is at least 1.
      return g == 68 || (AnyOf(g, {1, 3, 26}) && ws.params.burst_position >= 1 && Within(pt, 1, 5));
    case 21:
    case 22:
      return AnyOf(g, {30, 40, 45, 62, 63, 65, 66});
    case 23:
      return AnyOf(g, {19, 30, 40}) && AnyOf(pt, {4, 5});
    case 24:
    case 25:
    case 26:
      return AnyOf(g, {19, 20, 30, 40}) && AnyOf(pt, {4, 5});
    case 27:
      return AnyOf(g, {19, 20, 30, 40, 47}) && AnyOf(pt, {2, 3, 5, 6, 7}) && panel.c1 == panel.c0;
    case 28:
      // For plot type 5 on graphs 30 and 40 exactly one lag applies: STau when c1 equals c0, YTau
      // when they differ.
      return AnyOf(g, {30, 40}) && (pt == 9 || (pt == 5 && panel.c1 != panel.c0));
    case 29:
    case 30:
    case 31:
      return AnyOf(g, {33, 43, 46}) && AnyOf(pt, {1, 12});
    case 32:
      return AnyOf(pt, {5, 6, 12});
    case 33:
      return g == 46;
    case 41:
      return Within(g, 70, 73);
    case 42:
      return AnyOf(g, {70, 71, 73});
    case 43:
    case 44:
    case 45:
      return g == 70 && ws.inw_loaded && panel.stimulus_display == 3;
    case 47:
    case 48:
    case 49:
    case 50:
      return g == 75;
    default:  // EDim, NmEv, PkNL and the empty rows
      return false;
  }
}

PanelUpdate PanelUpdateForParameter(const Workspace& ws, int p, int id) {
  if (ShowsTwoPanels(ws.panel_arrangement) && AnyOf(p, {3, 4, 7, 8})) return PanelUpdate::kNone;
  if (!PanelDependsOnParameter(ws, p, id)) return PanelUpdate::kNone;
  if (AnyOf(id, {12, 32})) return PanelUpdate::kRepaint;
  // Other plot types that depend on a lag, such as 3 or 5, have it built into their series and
  // fall through to a recompute.
  if (AnyOf(id, {11, 27, 28}) && AnyOf(ws.panel(p).plot_type, {2, 9})) return PanelUpdate::kRepaint;
  return PanelUpdate::kRecompute;
}

}  // namespace qv
