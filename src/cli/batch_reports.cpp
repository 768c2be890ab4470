// cli/batch_reports.cpp - the statistics list and the series of a panel, as text or JSON.
#include "cli/batch_reports.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/application.h"
#include "cli/json_writer.h"
#include "io/graph_export.h"
#include "model/code_tables.h"
#include "model/workspace.h"

namespace qv {

// Turns the stored results of a panel into text or JSON. SeriesExtentOf first settles how much of
// the storage may be read, with HoldsMatrix and SizeOf deciding the shape of a map, and
// SeriesReport then prints the series within those bounds. StatisticsReport instead reads the
// application's one statistics list, which has to be filled for the panel beforehand. The reports
// are built as strings and returned; writing them out is left to the caller.
bool HoldsMatrix(int plot_type) {
  return plot_type == pt::kColourMap || plot_type == pt::kRecurrenceMap ||
         plot_type == pt::kSpectrogram;
}

// Maps of s x s cells keep s^2 in the Y count. The spectrogram has a row
// per window and a column per frequency, as its renderer counts them.
MatrixSize SizeOf(const Workspace& ws, const Panel& pn) {
  // With t1 - t0 = 10, a window of 2 and a step option of 0.5, step is 1 and floor((10 - 2) / 1)
  // gives 8 windows. A step of zero or less gives no rows or columns instead of a division by it.
  if (pn.plot_type == pt::kSpectrogram) {
    const Parameters& q = ws.params;
    const double step = q.spectrogram_window * ws.options.spectrogram_step;
    const double windows =
        step > 0.0 ? std::floor((ws.t1 - ws.t0 - q.spectrogram_window) / step) : 0.0;
    const double bins =
        q.spectrum_step > 0.0 ? std::floor(q.spectrum_width / q.spectrum_step) : 0.0;
    // Clamping comes before the cast, since converting a double outside the range of int is
    // undefined. It also turns the negative window count of a recording shorter than one window
    // into 0.
    return {static_cast<int>(std::clamp(windows, 0.0, double{kSpectrogramRows})),
            static_cast<int>(std::clamp(bins, 0.0, double{kSpectrogramColumns}))};
  }
  // A Y count of 2500 gives s = 50. Rounding to the nearest integer keeps a root that falls just
  // under a whole number from losing a row, and max keeps a negative count away from sqrt.
  const int s = std::clamp(static_cast<int>(std::lround(std::sqrt(std::max(0, pn.y_count)))), 0,
                           kColourMapSize);
  return {s, s};
}

namespace {

// The zoom window that belongs to panel p, if one is active.
const ZoomWindow* WindowOf(const Workspace& ws, int p) {
  // Full panels 1 to 4 have their zoom panels at 5 to 8, and the window is kept in the zoom panel.
  // Panels 2 and 6 therefore both report the window stored in panel 6.
  const Panel& zoomed = ws.panel(p > 4 ? p : p + 4);
  return zoomed.zoom_active ? &zoomed.zoom : nullptr;
}

// Text reports use the JSON number writer too, so a value reads the same in both forms.
std::string Number(double v) {
  std::string s;
  AppendJsonNumber(s, v);
  return s;
}

// Calls each(i) for 0 to n - 1 with the separator between items only; each must append its item to
// out itself. With n of zero or less nothing is written.
template <typename Each>
void Join(std::string& out, int n, const char* separator, Each&& each) {
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += separator;
    each(i);
  }
}

// In text the last row gets no line break; the caller adds it.
void AppendMatrix(std::string& out, const SeriesExtent& size, Panel& pn, bool json) {
  const FloatMatrixView m = pn.plot_type == pt::kSpectrogram ? pn.Spectrogram() : pn.ColourMap();
  Join(out, size.rows, json ? ", " : "\n", [&](int r) {
    if (json) out += "[";
    Join(out, size.columns, json ? ", " : " ",
         [&](int c) { out += Number(static_cast<double>(m.get(r, c))); });
    if (json) out += "]";
  });
}

}  // namespace

// The zoom pointer in the result points into ws, so the result must not be used after the
// workspace is gone or its zoom has changed. rows and columns stay 0 unless the panel holds a
// matrix.
SeriesExtent SeriesExtentOf(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  SeriesExtent e;
  e.matrix = HoldsMatrix(pn.plot_type);
  e.x_count = std::clamp<int>(pn.x_count, 0, static_cast<int>(pn.x.capacity()));
  // A pair series holds two values per point.
  e.pairs = !e.matrix && SeriesHoldsPairs(pn.graph_type);
  // The doubling is done in long long, so a large point count cannot overflow int before the
  // clamp. 300 pairs give 600 values, if the storage holds that many.
  const long long values = e.pairs ? 2LL * pn.y_count : pn.y_count;
  e.y_count = static_cast<int>(std::clamp<long long>(values, 0, pn.y.capacity()));
  if (e.matrix) {
    const MatrixSize size = SizeOf(ws, pn);
    e.rows = size.rows;
    e.columns = size.columns;
  }
  e.zoom = WindowOf(ws, p);
  return e;
}

// p only labels the report: the rows come from whatever panel was selected last. Call this after a
// successful selection of p, as Run::Outputs does.
std::string StatisticsReport(const Application& app, int p, bool json) {
  const StatisticsList& list = app.statistics_list();
  const StatisticsValues& values = app.ws().statistics;
  std::string out;
  if (json) {
    out = "{\"panel\": " + std::to_string(p) + ", \"rows\": [";
    // Label, text and value of a row share the index r across three separate containers, so their
    // orders must stay in step.
    Join(out, kStatisticsRows, ", ", [&](int r) {
      const auto i = static_cast<std::size_t>(r);
      out += "{\"label\": ";
      AppendJsonString(out, list.labels[i]);
      out += ", \"text\": ";
      AppendJsonString(out, list.values[i]);
      out += ", \"value\": " + Number(values[i]) + "}";
    });
    out += "]}\n";
    return out;
  }
  out = "Panel " + std::to_string(p) + "\n";
  for (std::size_t i = 0; i < list.labels.size(); ++i)
    out += list.labels[i] + "\t" + list.values[i] + "\n";
  return out;
}

std::string SeriesReport(const Workspace& ws, int p, bool json) {
  // The matrix views are not const; the report only reads through them.
  Panel& pn = const_cast<Workspace&>(ws).panel(p);
  const SeriesExtent extent = SeriesExtentOf(ws, p);
  const bool matrix = extent.matrix;
  const bool pairs = extent.pairs;
  const int x_count = extent.x_count;
  const int y_values = extent.y_count;
  const ZoomWindow* zoom = extent.zoom;

  // x_count and y_count are given here as stored, while the series further down stop at the
  // clamped extent and may be shorter. Each value must be a valid JSON token as it stands, because
  // the JSON branch inserts it without quotes.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"graph_type", std::to_string(pn.graph_type)},
      {"plot_type", std::to_string(pn.plot_type)},
      {"c0", std::to_string(pn.c0)},
      {"c1", std::to_string(pn.c1)},
      {"kernel", std::to_string(pn.kernel)},
      {"x_count", std::to_string(pn.x_count)},
      {"y_count", std::to_string(pn.y_count)},
      {"y_min", Number(pn.y_min)},
      {"y_max", Number(pn.y_max)},
      {"x_min", Number(pn.x_min)},
      {"x_max", Number(pn.x_max)},
      {"display_first", Number(pn.display_first)},
      {"display_last", Number(pn.display_last)},
      {"calc_succeeded", ws.calculation_succeeded ? "true" : "false"},
  };
  // The text form prints the word null as well when there is no window.
  std::string zoom_text = "null";
  if (zoom != nullptr) {
    zoom_text = json ? "{\"left\": " + std::to_string(zoom->left) +
                           ", \"top\": " + std::to_string(zoom->top) +
                           ", \"right\": " + std::to_string(zoom->right) +
                           ", \"bottom\": " + std::to_string(zoom->bottom) +
                           ", \"first\": " + std::to_string(zoom->first) +
                           ", \"last\": " + std::to_string(zoom->last) + "}"
                     : std::to_string(zoom->left) + "," + std::to_string(zoom->top) + "," +
                           std::to_string(zoom->right) + "," + std::to_string(zoom->bottom) +
                           " first " + std::to_string(zoom->first) + " last " +
                           std::to_string(zoom->last);
  }
  fields.emplace_back("zoom", zoom_text);
  // Bands are indexed from 0 and panels from 1, so panel 3 uses entry 2.
  const PsthBand& band = ws.psth_bands[static_cast<std::size_t>(p - 1)];
  if (band.valid) {
    const std::string head = std::to_string(band.first);
    const std::string rest = std::to_string(band.shuffles);
    fields.emplace_back(
        "band", json ? "{\"first\": " + head + ", \"shuffles\": " + rest +
                           ", \"jitter\": " + Number(band.jitter) +
                           ", \"samples_above\": " + std::to_string(band.samples_above) + "}"
                     : "first " + head + " shuffles " + rest + " jitter " + Number(band.jitter) +
                           " above " + std::to_string(band.samples_above));
  }
  // The band's series, sample by sample from Y[band.first] on.
  const auto band_series = [&](std::string& to, bool as_json) {
    // Without a valid band no key or line is written at all, rather than an empty list. In JSON
    // each key brings its own leading comma, so this must follow a field already written.
    if (!band.valid) return;
    const std::pair<const char*, const std::vector<double>*> series[] = {
        {"band_mean", &band.mean}, {"band_low", &band.low}, {"band_high", &band.high}};
    for (const auto& [name, values] : series) {
      to += as_json ? ", \"" + std::string(name) + "\": [" : std::string(name) + ":";
      for (std::size_t i = 0; i < values->size(); ++i)
        to += (as_json ? (i > 0 ? ", " : "") : " ") + Number((*values)[i]);
      to += as_json ? "]" : "\n";
    }
    to += as_json ? ", \"band_above\": [" : "band_above:";
    for (std::size_t i = 0; i < band.above.size(); ++i)
      to += (as_json ? (i > 0 ? ", " : "") : " ") + std::to_string(band.above[i]);
    to += as_json ? "]" : "\n";
  };
  // The PSTH of each trial condition, on the same samples.
  const PsthConditionCurves& groups = ws.psth_conditions[static_cast<std::size_t>(p - 1)];
  const auto condition_series = [&](std::string& to, bool as_json) {
    // As with the band, a panel without valid curves leaves the keys out. conditions_first is the
    // sample that the first value of every curve belongs to.
    if (!groups.valid) return;
    if (as_json) to += ", \"conditions_first\": " + std::to_string(groups.first) + ", \"conditions\": [";
    for (std::size_t g = 0; g < groups.names.size(); ++g) {
      if (as_json) {
        // Only the second and later groups put a comma before their object.
        to += g > 0 ? ", {\"name\": " : "{\"name\": ";
        AppendJsonString(to, groups.names[g]);
        to += ", \"trials\": " + std::to_string(groups.trials[g]) + ", \"y\": [";
      } else {
        to += "condition " + groups.names[g] + " (" + std::to_string(groups.trials[g]) +
              " trials, from sample " + std::to_string(groups.first) + "):";
      }
      const std::vector<double>& curve = groups.curves[g];
      for (std::size_t i = 0; i < curve.size(); ++i)
        to += (as_json ? (i > 0 ? ", " : "") : " ") + Number(curve[i]);
      to += as_json ? "]}" : "\n";
    }
    if (as_json) to += "]";
  };

  std::string out;
  if (json) {
    out = "{\"panel\": " + std::to_string(p);
    for (const auto& [name, value] : fields) out += ", \"" + name + "\": " + value;
    out += ", \"x\": [";
    Join(out, x_count, ", ", [&](int i) { out += Number(pn.x[i]); });
    out += "], \"y\": ";
    // The order of the tests matters little here, since pairs is never set for a matrix; the last
    // branch is the plain Y series.
    if (matrix) {
      out += "null, \"matrix\": [";
      AppendMatrix(out, extent, pn, true);
      out += "]";
    } else if (pairs) {
      out += "[";
      // y_values counts single values, so half of it is the number of points: 6 values give (y[0],
      // y[1]), (y[2], y[3]) and (y[4], y[5]).
      Join(out, y_values / 2, ", ",
           [&](int k) { out += "[" + Number(pn.y[2 * k]) + ", " + Number(pn.y[2 * k + 1]) + "]"; });
      out += "]";
    } else {
      out += "[";
      Join(out, y_values, ", ", [&](int i) { out += Number(pn.y[i]); });
      out += "]";
    }
    // Both helpers go in before the closing brace, as they add fields to the same object.
    band_series(out, true);
    condition_series(out, true);
    out += "}\n";
    return out;
  }
  out = "Panel " + std::to_string(p) + "\n";
  for (const auto& [name, value] : fields) out += name + ": " + value + "\n";
  out += "x:";
  for (int i = 0; i < x_count; ++i) out += " " + Number(pn.x[i]);
  out += "\n";
  if (matrix) {
    out += "matrix:\n";
    AppendMatrix(out, extent, pn, false);
    out += "\n";
  } else if (pairs) {
    out += "pairs:";
    for (int k = 0; k < y_values / 2; ++k)
      out += " " + Number(pn.y[2 * k]) + "," + Number(pn.y[2 * k + 1]);
    out += "\n";
  } else {
    out += "y:";
    for (int i = 0; i < y_values; ++i) out += " " + Number(pn.y[i]);
    out += "\n";
  }
  band_series(out, false);
  condition_series(out, false);
  return out;
}

// In text only the paths are listed, one per line, without the panel number. With no files the
// text is empty, while JSON still gives an object with an empty list.
std::string ExportReport(int p, const std::vector<std::string>& files, bool json) {
  std::string out;
  if (!json) {
    for (const std::string& f : files) out += f + "\n";
    return out;
  }
  out = "{\"panel\": " + std::to_string(p) + ", \"files\": [";
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonString(out, files[i]);
  }
  out += "]}\n";
  return out;
}

}  // namespace qv
