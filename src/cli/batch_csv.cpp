// cli/batch_csv.cpp - the series of a panel as CSV with named columns and units.
#include "cli/batch_csv.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "cli/batch_reports.h"
#include "model/code_tables.h"
#include "model/workspace.h"
#include "render/axis_title.h"
#include "render/draw_panel.h"

namespace qv {
namespace {

void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? end : buf);
}

// The y and x words of a panel's title; sequences against time are named by
// the title of the same graph against the spike number.
AxisTitles TitleWords(const Workspace& ws, int p) {
  std::optional<std::string> title = AxisTitle(ws, p);
  Panel& pn = const_cast<Workspace&>(ws).panel(p);
  if (!title && pn.plot_type == pt::kYt) {
    const int plot = pn.plot_type;
    pn.plot_type = pt::kYn;
    title = AxisTitle(ws, p);
    pn.plot_type = plot;
    if (title) return {SplitAxisTitle(*title).y, "Time [s]"};
  }
  if (!title) return {"", ""};
  return SplitAxisTitle(*title);
}

// "[s]" of "ISI [s]", empty without one.
std::string UnitOf(const std::string& words) {
  const std::size_t open = words.rfind('[');
  const std::size_t close = words.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return words.substr(open + 1, close - open - 1);
}

}  // namespace

std::string CsvColumnName(const std::string& words) {
  std::string unit = UnitOf(words);
  std::string name = words.substr(0, std::min(words.size(), words.rfind('[')));
  if (unit == "-") unit.clear();
  if (unit.rfind("1/", 0) == 0) unit = "per_" + unit.substr(2);
  if (!unit.empty()) name += "_" + unit;
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
      out += static_cast<char>(std::tolower(u));
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

std::string SeriesCsv(const Workspace& ws, int p) {
  // The matrix views are not const; the table only reads through them.
  Panel& pn = const_cast<Workspace&>(ws).panel(p);
  std::string out;
  if (HoldsMatrix(pn.plot_type)) {
    const MatrixSize size = SizeOf(ws, pn);
    const FloatMatrixView m = pn.plot_type == pt::kSpectrogram ? pn.Spectrogram() : pn.ColourMap();
    out = "x,y,value\r\n";
    for (int r = 0; r < size.rows; ++r)
      for (int c = 0; c < size.columns; ++c) {
        out += std::to_string(c) + "," + std::to_string(r) + ",";
        AppendNumber(out, static_cast<double>(m.get(r, c)));
        out += "\r\n";
      }
    return out;
  }
  const AxisTitles words = TitleWords(ws, p);
  std::string x = words.x.empty() ? "x" : CsvColumnName(words.x);
  std::string y = words.y.empty() ? "y" : CsvColumnName(words.y);
  if (pn.plot_type == pt::kHistogram) {
    x = "bin_start" + (UnitOf(words.x).empty() ? std::string()
                                               : "_" + CsvColumnName("[" + UnitOf(words.x) + "]"));
    y = "count";
  }
  out = x + "," + y + "\r\n";
  const int n = std::clamp<int>(pn.y_count, 0, static_cast<int>(pn.y.capacity()));
  if (pn.plot_type == pt::kReturnMap2D) {
    // Each point pairs a value with the one `lag` later, as the map draws it.
    const int lag = ReturnMapDelay(ws, pn.graph_type);
    for (int i = 0; i + lag < n; ++i) {
      AppendNumber(out, pn.y[i]);
      out += ',';
      AppendNumber(out, pn.y[i + lag]);
      out += "\r\n";
    }
    return out;
  }
  if (pn.plot_type == pt::kHistogram) {
    // Bins side by side over the displayed range, as the histogram draws them.
    const double width = n > 1 ? (pn.display_last - pn.display_first) / (n - 1) : 0.0;
    for (int i = 0; i < n; ++i) {
      AppendNumber(out, pn.display_first + i * width);
      out += ',';
      AppendNumber(out, pn.y[i]);
      out += "\r\n";
    }
    return out;
  }
  // Sequences against their index keep no X series: the index stands for
  // it; densities drawn against time are sampled every SDDt from t0.
  const bool has_x = pn.x_count >= n && pn.plot_type != pt::kYn;
  const bool sampled = pn.plot_type == pt::kYn && words.x == "Time [s]";
  for (int i = 0; i < n; ++i) {
    const double index = static_cast<double>(i);
    AppendNumber(out, has_x ? pn.x[i] : sampled ? ws.t0 + index * ws.params.sample_step : index);
    out += ',';
    AppendNumber(out, pn.y[i]);
    out += "\r\n";
  }
  return out;
}

}  // namespace qv
