// cli/batch_reports.h - the statistics list and the series of a panel, as text or JSON.
#ifndef QUORVEX_CLI_BATCH_REPORTS_H
#define QUORVEX_CLI_BATCH_REPORTS_H

#include <string>
#include <vector>

namespace qv {

class Application;
struct Workspace;
struct ZoomWindow;

// How much of panel p's storage its series fill, for every report of them:
// the X and Y counts clamped to the storage (a pair series fills two values
// of Y per point it counts: y_count is the values), and for colour maps,
// recurrence maps and spectrograms the rows and columns of the matrix of
// cells that takes the place of the Y series.
struct SeriesExtent {
  int x_count = 0, y_count = 0;
  bool matrix = false;
  bool pairs = false;  // SeriesHoldsPairs: Y holds x, y, x, y, ...
  int rows = 0, columns = 0;
  const ZoomWindow* zoom = nullptr;  // the window panel p shows or has drawn on it; null: none
};
SeriesExtent SeriesExtentOf(const Workspace& ws, int p);

struct Panel;

// Colour maps, recurrence maps and spectrograms keep cells, not a Y series.
bool HoldsMatrix(int plot_type);
struct MatrixSize {
  int rows = 0, columns = 0;
};
// The rows and columns of the cells a map panel holds.
MatrixSize SizeOf(const Workspace& ws, const Panel& pn);

// The list as it shows after a selection: label and text of each row, and
// the value behind it. Text: "label<TAB>text" per row under "Panel N".
// JSON: {"panel": N, "rows": [{"label": "N", "text": "28023", "value": 28023}, ...]}.
std::string StatisticsReport(const Application& app, int p, bool json);

// What panel p holds for the renderers. Text: one "name: value" line per
// field, then the X and Y series (and the rows of a map) with the values
// blank-separated. JSON: graph_type, plot_type, c0, c1, kernel, x_count,
// y_count, x, y, y_min, y_max, x_min, x_max, display_first, display_last,
// calc_succeeded, zoom (null or {left, top, right, bottom, first, last}: the
// window the panel shows, or for a full panel the one drawn on it), and for
// colour maps, recurrence maps and spectrograms `matrix`, the rows of cells
// (their `y` is null, as the cells take the place of the Y series). A pair
// series (SeriesHoldsPairs) reports its y_count pairs whole: in text a line
// "pairs: x,y x,y ...", in JSON `y` as [[x, y], ...].
std::string SeriesReport(const Workspace& ws, int p, bool json);

// The files an export wrote. JSON: {"panel": N, "files": [...]}.
std::string ExportReport(int p, const std::vector<std::string>& files, bool json);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_REPORTS_H
