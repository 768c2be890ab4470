// app/statistics_readouts.cpp - the texts of the statistics list.
#include "app/statistics_readouts.h"

#include <array>

#include "analysis/burst_methods.h"
#include "app/application.h"
#include "model/code_tables.h"
#include "model/text_format.h"

namespace qv {
namespace {

using Labels = std::array<const char*, kStatisticsRows>;

// Label r names the number in ws.statistics[r], so a set must match the readout that filled the
// array. The same row means different things: row 0 is a count in the first two sets but "Min.t"
// in the event set.
constexpr Labels kStandardLabels = {"N",    "Min.",  "Max",   "Mean",  "Median", "S.D.",
                                    "S.E.", "Skew.", "Kurt.", "Entr.", "Area"};
constexpr Labels kBurstAverageLabels = {"N",    "TtoP",  "S.D.", "TfrP",  "S.D.", "ArtoP",
                                        "S.D.", "ArfrP", "S.D.", "Shape", "S.D."};
constexpr Labels kEventLabels = {"Min.t", "Max.t", "NmEv.", "NmSp.", "NmPrS", "NmPk",
                                 "NmSpT", "Relb.", "Prec.", "Ovsmp", ""};

void SetLabels(StatisticsList& list, const Labels& labels) {
  for (int r = 0; r < kStatisticsRows; ++r)
    list.labels[static_cast<std::size_t>(r)] = labels[static_cast<std::size_t>(r)];
}

void Show(Application& app) { app.view().ShowStatistics(app.statistics_list()); }

double Value(const Application& app, int row) {
  return app.ws().statistics[static_cast<std::size_t>(row)];
}

// Writing through this reference changes only the stored list; the view gets it when Show runs.
std::string& Cell(Application& app, int row) {
  return app.statistics_list().values[static_cast<std::size_t>(row)];
}

// Each full readout begins here, so that no label or text of the previous analysis survives in a
// row it does not write. The list is not shown yet.
void ClearList(Application& app, const Labels& labels) {
  StatisticsList& list = app.statistics_list();
  SetLabels(list, labels);
  list.values.fill(kEmptyValue);
}

// A burst panel whose bursts come from a published method names it in the
// last row; its parameters, which do not fit a cell, go to the status bar.
void ShowBurstMethod(Application& app) {
  const Workspace& ws = app.ws();
  const BurstMethodSettings& bursts = ws.options.bursts;
  if (bursts.method == BurstMethod::kThreshold ||
      !InBurstFamily(ws.panel(ws.selected_panel).graph_type))
    return;
  StatisticsList& list = app.statistics_list();
  // This replaces the Area label and value that ClearList has just set, so the call has to come
  // after ClearList and before Show.
  list.labels[stat::kArea] = "Bursts";
  list.values[stat::kArea] = BurstMethodName(bursts.method);
  app.view().SetStatusText(0, "Bursts by " + BurstMethodName(bursts.method) + ": " +
                                            BurstMethodParameters(bursts));
}

}  // namespace

std::string ListNumberText(double x, int decimals) {
  return ShortenNumberText(FormatFixed(x, decimals, 10));
}

void ClearStatistics(Application& app) {
  ClearList(app, kStandardLabels);
  Show(app);
}

void ShowSeriesStatistics(Application& app) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  ws.statistics_cursor_range = false;
  // Written as a negated comparison so that NaN is turned away too; "N <= 0" would be false for
  // it.
  if (!(Value(app, stat::kN) > 0.0)) {
    ws.statistics[stat::kN] = 0.0;
    ClearStatistics(app);
    return;
  }
  ClearList(app, kStandardLabels);
  Cell(app, stat::kN) = ListNumberText(Value(app, stat::kN), 0);
  for (int r = stat::kMin; r <= stat::kKurtosis; ++r) Cell(app, r) = ShortValueText(Value(app, r));
  // The loop above has already written this cell. A stored median of exactly 0 is shown as "--".
  if (Value(app, stat::kMedian) == 0.0) Cell(app, stat::kMedian) = kEmptyValue;
  const double entropy = Value(app, stat::kEntropy);
  // -1 stands for no entropy. Here the value gets three fixed decimals, while ShowEntropyRow
  // formats the same number with ShortValueText.
  Cell(app, stat::kEntropy) = entropy == -1.0 ? kEmptyValue : ListNumberText(entropy, 3);
  ShowBurstMethod(app);
  Show(app);
}

void ShowBurstAverageStatistics(Application& app) {
  if (!app.ws().data_loaded) return;
  // Row 0 holds N in this label set too. Unlike ShowSeriesStatistics, this branch leaves the
  // stored N and the cursor-range flag as they are.
  if (!(Value(app, 0) > 0.0)) {
    ClearStatistics(app);
    return;
  }
  ClearList(app, kBurstAverageLabels);
  Cell(app, 0) = ListNumberText(Value(app, 0), 0);
  for (int r = 1; r < kStatisticsRows; ++r) Cell(app, r) = ShortValueText(Value(app, r));
  Show(app);
}

void ShowEventStatistics(Application& app) {
  if (!app.ws().data_loaded) return;
  // Decimals by row, in the order of kEventLabels: times get three, counts none. Row 10 has no
  // entry because this set has no label for it.
  constexpr std::array<int, 10> kDecimals = {3, 3, 0, 0, 0, 0, 2, 1, 3, 0};
  ClearList(app, kEventLabels);
  for (int r = 0; r < 10; ++r)
    Cell(app, r) = ListNumberText(Value(app, r), kDecimals[static_cast<std::size_t>(r)]);
  Cell(app, 7) += "%";
  // ClearList put "--" here; the unlabelled row is to look blank.
  Cell(app, 10).clear();
  Show(app);
}

// The single-row readouts skip ClearList, so labels and the other ten values stay as the last full
// readout left them.
void ShowEntropyRow(Application& app) {
  if (!app.ws().data_loaded) return;
  const double v = Value(app, stat::kEntropy);
  Cell(app, stat::kEntropy) = v == -1.0 ? kEmptyValue : ShortValueText(v);
  Show(app);
}

void ShowPercentRow(Application& app) {
  if (!app.ws().data_loaded) return;
  const double v = Value(app, stat::kArea);
  // A value of 25 with a histogram width of 200 gives 25 * 100 / 200 = 12.5 percent. The test for
  // -1 comes first, since that marker must not be scaled.
  Cell(app, stat::kArea) =
      v == -1.0 ? kEmptyValue
                : ListNumberText(v * 100.0 / app.ws().params.isi_histogram_width, 1) + "%";
  Show(app);
}

void ShowAreaRow(Application& app) {
  if (!app.ws().data_loaded) return;
  const double v = Value(app, stat::kArea);
  Cell(app, stat::kArea) = v == 0.0 ? kEmptyValue : ShortValueText(v);
  Show(app);
}

}  // namespace qv
