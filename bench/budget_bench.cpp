// bench/budget_bench.cpp - the time budget of every analysis the menus offer, on the largest file.
//
// Writes the largest files the data model takes into a temporary folder (eight channels of
// 131 071 spikes, bursting and tonic cells in turn, and 100 post-stimulus trials of 65 535
// spikes in all), opens them as the program does, lays the window out at 1600 x 1000 and then,
// for every menu command that gives a panel a graph type or a plot type, on full panel 1 and on
// zoomed panel 5 under a zoom window drawn over the whole of panel 1, measures the panel's
// computation and its repaint on a RasterCanvas of the panel's size. Prints one table sorted by
// the computation's time, with the goals (computation <= 100 ms, repaint <= 30 ms) and, for the
// computations that miss, whether they move the progress bar and poll Escape.
//
// build-release/bench/budget_bench [--cpu N] [--quick]
// Every computation is timed on one thread pinned to core N (the last core the process may use
// unless told), and those over 30 ms once more on all the process's cores, the figure the window
// gives; --quick measures each case once.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "app/application.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/compute_panel.h"
#include "app/loader.h"
#include "app/paint_panel.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "app/view.h"
#include "app/zoom_window.h"
#include "app/zoomed_panel.h"
#include "analysis/parallel.h"
#include "model/code_tables.h"
#include "model/limits.h"
#include "model/workspace.h"
#include "render/raster_canvas.h"
#include "render/scale.h"

namespace qv {
namespace {

constexpr int kSpikes = 131071;
constexpr int kTrials = 100;
constexpr int kTrialSpikes = 65535;
constexpr int kWindowWidth = 1600;
constexpr int kClientHeight = 1000 - 22;  // below the menu bar
constexpr int kCaptionHeight = 16;
constexpr double kComputeGoalMs = 100.0, kRepaintGoalMs = 30.0;

// Counts what a long computation shows the user.
class BudgetView final : public View {
 public:
  void RepaintPanel(int) override {}
  void SetStatusText(int, const std::string&) override {}
  void ShowMessage(const std::string&, const std::string& text) override { message = text; }
  void SetCaption(const std::string&) override {}
  void SetProgress(int) override { ++progress_moves; }
  bool EscapePressed() override {
    ++escape_polls;
    return false;
  }
  int progress_moves = 0;
  int escape_polls = 0;
  std::string message;
};

// ---------------------------------------------------------------- the files

// Bursts of 3 .. 10 spikes 4 .. 12 ms apart every 0.3 .. 0.6 s, over a few
// background spikes.
std::vector<double> Bursting(int seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> period(0.3, 0.6), intra(0.004, 0.012), unit(0.0, 1.0);
  std::uniform_int_distribution<int> size(3, 10);
  std::vector<double> t;
  double onset = 0.05 * seed;
  while (static_cast<int>(t.size()) < kSpikes) {
    double s = onset;
    for (int k = size(rng); k > 0; --k, s += intra(rng)) t.push_back(s);
    if (unit(rng) < 0.5) t.push_back(s + 0.05 + 0.1 * unit(rng));
    onset += period(rng);
  }
  t.resize(kSpikes);
  return t;
}

// Regular firing at about 20 Hz (gamma intervals, coefficient of variation 0.2).
std::vector<double> Tonic(int seed) {
  std::mt19937_64 rng(seed);
  std::gamma_distribution<double> gap(25.0, 0.05 / 25.0);
  std::vector<double> t{0.05};
  while (static_cast<int>(t.size()) < kSpikes) t.push_back(t.back() + gap(rng));
  return t;
}

// The native format: a 2048-byte header of eight names and the marker
// count, then each channel's times closed by -1.
void WriteNative(const std::string& path, const std::vector<std::vector<double>>& channels) {
  std::string header;
  for (std::size_t c = 0; c < 8; ++c)
    header += (c < channels.size() ? "cell " + std::to_string(c + 1) : "") + "\r\n";
  header += "Markers: 0\r\n";
  header.resize(2048, '\0');
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (const auto& times : channels) {
    for (const double v : times) out.write(reinterpret_cast<const char*>(&v), sizeof v);
    const double end = -1.0;
    out.write(reinterpret_cast<const char*>(&end), sizeof end);
  }
}

// Trials of 5 s with 655 or 656 spikes each: twenty stimulus-locked moments
// and an irregular background, as "time;trial;" lines.
void WriteTrials(const std::string& path) {
  std::mt19937_64 rng(77);
  std::normal_distribution<double> jitter(0.0, 0.003);
  std::uniform_real_distribution<double> anywhere(0.0, 5.0);
  std::ofstream out(path);
  for (int k = 1; k <= kTrials; ++k) {
    const int count = kTrialSpikes / kTrials + (k <= kTrialSpikes % kTrials ? 1 : 0);
    std::vector<double> t;
    for (int m = 0; m < 20; ++m) t.push_back(std::clamp(0.1 + 0.24 * m + jitter(rng), 0.0, 4.999));
    while (static_cast<int>(t.size()) < count) t.push_back(anywhere(rng));
    std::sort(t.begin(), t.end());
    char line[64];
    for (const double v : t) {
      std::snprintf(line, sizeof line, "%.9f;%d;\n", v, k);
      out << line;
    }
  }
}

// ---------------------------------------------------------------- timing

// The time on one core is the thread's CPU time, which other processes on a
// busy machine do not lengthen; on all cores it is the time the user waits.
bool wall_clock = false;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Milliseconds(const std::function<void()>& f) {
  if (!wall_clock) {
    const double start = ThreadCpuMs();
    f();
    return ThreadCpuMs() - start;
  }
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

bool quick = false;

// One core for the budget, all of them for the computations that split.
cpu_set_t all_cores;
int one_core = 0;

void OnOneCore() {
  wall_clock = false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(one_core, &one);
  sched_setaffinity(0, sizeof one, &one);
  SetComputeThreads(1);
}

void OnAllCores() {
  wall_clock = true;
  sched_setaffinity(0, sizeof all_cores, &all_cores);
  SetComputeThreads(CPU_COUNT(&all_cores));
}

// The median of a few runs; a run of more than half a second is measured once.
double MedianMs(const std::function<void()>& f) {
  std::vector<double> runs{Milliseconds(f)};
  double total = runs[0];
  while (!quick && runs[0] < 500.0 && (runs.size() < 5 || (total < 300.0 && runs.size() < 21))) {
    runs.push_back(Milliseconds(f));
    total += runs.back();
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// ---------------------------------------------------------------- the cases

struct Row {
  std::string file, panel, command, shows;
  double compute_ms = 0.0, repaint_ms = 0.0, all_cores_ms = -1.0;
  int progress_moves = 0, escape_polls = 0;
};

// Commands that change the data, write files, need a voltage trace or input
// waveform beside the file, or set program options: not an analysis of a panel.
bool Measured(std::string_view name) {
  static constexpr std::string_view kLeftOut[] = {
      "m_shuffling", "m_ranking",   "m_detburst",      "m_isifiltering",   "m_addspike0",
      "m_addcspike", "m_oversamp",  "m_checkoversamp", "m_subtractmean",   "m_hannwin",
      "m_normsdfcorr", "m_ddf",     "m_remevs",        "m_spevstat",       "m_graphcol",
      "m_linestyle", "m_stimoriginal", "m_stimderivative", "m_stimintegrated", "m_stimhide"};
  return std::find(std::begin(kLeftOut), std::end(kLeftOut), name) == std::end(kLeftOut);
}

std::vector<const CommandRow*> AnalysisCommands() {
  std::vector<const CommandRow*> rows;
  for (const CommandRow& row : CommandTable()) {
    const bool analysis = row.group == CommandGroup::kInterspike ||
                          row.group == CommandGroup::kPlot || row.group == CommandGroup::kSdf ||
                          row.group == CommandGroup::kFourier ||
                          row.group == CommandGroup::kBurst ||
                          row.group == CommandGroup::kPostStimulus;
    if (analysis && row.place == CommandPlace::kMenu && row.usable && Measured(row.name))
      rows.push_back(&row);
  }
  return rows;
}

class Budget {
 public:
  Budget(const std::string& path, std::string file) : file_(std::move(file)) {
    app_ = std::make_unique<Application>(&view_, [] { return 0.5; });
    const LoadResult loaded = LoadDataFile(ws(), path);
    if (!loaded.loaded) {
      std::fprintf(stderr, "budget: %s: %s\n", path.c_str(), loaded.error.c_str());
      std::exit(2);
    }
    LayOutPanels(*app_, kWindowWidth, kClientHeight, kCaptionHeight);
    app_->RunCommand([&] { RecomputeAll(*app_); });
  }

  Workspace& ws() { return app_->ws(); }

  // Each command after `base` on panel 1, then on panel 5 zooming all of panel 1.
  void Measure(const std::vector<std::string>& bases, std::vector<Row>& rows) {
    for (const std::string& base : bases) {
      for (const CommandRow* command : AnalysisCommands()) {
        MeasureCase(base, *command, false, rows);
        MeasureCase(base, *command, true, rows);
      }
    }
  }

 private:
  bool Run(std::string_view control) {
    return ExecuteCommand(*app_, control) == CommandOutcome::kDone;
  }

  // Panel 1 shows the base analysis; zoomed: a window over all of its plot.
  bool SetUp(const std::string& base, bool zoomed) {
    app_->RunCommand([&] { ClearZoom(*app_, 1); });
    ws().selected_panel = 1;
    if (!Run(base)) return false;
    if (!zoomed) return true;
    const Panel& source = ws().panel(1);
    bool drawn = false;
    app_->RunCommand([&] {
      drawn = DrawZoomWindow(*app_, 1, LeftMargin(ws()), 1, source.width - 1,
                             source.height - BottomMargin(ws()));
    });
    ws().selected_panel = 5;
    return drawn && ws().panel(5).zoom_active;
  }

  void MeasureCase(const std::string& base, const CommandRow& command, bool zoomed,
                   std::vector<Row>& rows) {
    if (!SetUp(base, zoomed)) return;
    const int p = zoomed ? 5 : 1;
    if (!CommandAvailable(*app_, command.name)) return;
    if (!Run(command.name)) {
      std::fprintf(stderr, "  %s > %s failed: %s\n", base.c_str(), std::string(command.name).c_str(),
                   view_.message.c_str());
      return;
    }
    const Panel& pn = ws().panel(p);
    if (zoomed && !pn.zoom_active) return;
    // The kernel tells densities apart; elsewhere it is only remembered.
    const bool density = pn.graph_type == gt::kSdf || pn.graph_type == gt::kSdd ||
                         pn.graph_type == gt::kPostStimulusDensity;
    const auto key = std::make_tuple(zoomed, pn.graph_type, pn.plot_type, density ? pn.kernel : 0,
                                     pn.c0 == pn.c1);
    if (!seen_.insert(key).second) return;
    // The whole recording has more spectrogram windows of the default width
    // than the matrix holds: the widest window count it takes is measured.
    if (pn.graph_type == gt::kSdfSpectrogram) {
      const double saved = ws().params.spectrogram_window;
      ws().params.spectrogram_window =
          std::ceil((ws().t1 - ws().t0) / (1.0 + 0.2 * (kSpectrogramRows - 1)));
      MeasurePanel(
          base, command, zoomed, rows,
          " (WdSp " + std::to_string(static_cast<int>(ws().params.spectrogram_window)) + " s)");
      ws().params.spectrogram_window = saved;
      return;
    }
    MeasurePanel(base, command, zoomed, rows);
    // The normalised form of the correlation is a program option.
    if (pn.graph_type == gt::kSdfAutocorrelation || pn.graph_type == gt::kSdfCrosscorrelation) {
      ws().options.normalized_correlation = true;
      MeasurePanel(base, command, zoomed, rows, " (normalised)");
      ws().options.normalized_correlation = false;
    }
  }

  void MeasurePanel(const std::string& base, const CommandRow& command, bool zoomed,
                    std::vector<Row>& rows, const std::string& variant = "") {
    const int p = zoomed ? 5 : 1;
    Row row;
    row.file = file_;
    row.panel = zoomed ? "5 zoom" : "1 full";
    row.command = base + " > " + std::string(command.name) + variant;
    view_.message.clear();
    const auto compute = [&] {
      app_->RunCommand([&] {
        if (zoomed)
          ComputeZoomedPanel(*app_, 1);
        else
          ComputePanel(*app_, 1);
      });
    };
    view_.progress_moves = view_.escape_polls = 0;
    compute();
    row.progress_moves = view_.progress_moves;
    row.escape_polls = view_.escape_polls;
    row.compute_ms = MedianMs(compute);
    if (row.compute_ms > 30.0) {
      OnAllCores();
      row.all_cores_ms = MedianMs(compute);
      OnOneCore();
    }
    const Panel& pn = ws().panel(p);
    row.shows = std::string(GraphTypeName(pn.graph_type)) + " /" +
                std::string(PlotTypeName(pn.plot_type));
    if (!view_.message.empty()) row.shows += " [" + view_.message + "]";
    RasterCanvas canvas(pn.width, pn.height, ws().background_colour);
    row.repaint_ms = MedianMs([&] { PaintPanel(*app_, p, canvas); });
    rows.push_back(row);
    std::fprintf(stderr, "  %-6s %-40s %9.2f ms %7.2f ms\n", row.panel.c_str(), row.command.c_str(),
                 row.compute_ms, row.repaint_ms);
  }

  std::string file_;
  BudgetView view_;
  std::unique_ptr<Application> app_;
  std::set<std::tuple<bool, int, int, int, bool>> seen_;
};

void PrintTable(std::vector<Row>& rows, const Workspace& layout) {
  std::sort(rows.begin(), rows.end(),
            [](const Row& a, const Row& b) { return a.compute_ms > b.compute_ms; });
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("Panel sizes at %d x %d: full panel 1 %d x %d, zoomed panel 5 %d x %d\n",
              kWindowWidth, kClientHeight + 22, layout.panel(1).width, layout.panel(1).height,
              layout.panel(5).width, layout.panel(5).height);
  std::printf("Compute and repaint: CPU time of one thread on CPU %d; computations over 30 ms "
              "again on %d cores (wall time); load average %.2f on %ld CPUs\n\n",
              one_core, CPU_COUNT(&all_cores), load[0], sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-4s %-10s %-7s %-38s %-44s %11s %10s %-8s %-13s %s\n", "rank", "file", "panel",
              "command (base > command)", "shows", "compute", "repaint", "goals",
              "bar/Esc polls", "all cores (wall)");
  int rank = 0, compute_missed = 0, repaint_missed = 0;
  for (const Row& r : rows) {
    const bool c_ok = r.compute_ms <= kComputeGoalMs, r_ok = r.repaint_ms <= kRepaintGoalMs;
    compute_missed += c_ok ? 0 : 1;
    repaint_missed += r_ok ? 0 : 1;
    std::string goals = std::string(c_ok ? "ok" : "MISS") + "/" + (r_ok ? "ok" : "MISS");
    char all[32] = "-";
    if (r.all_cores_ms >= 0.0) std::snprintf(all, sizeof all, "%.2f ms", r.all_cores_ms);
    char polls[32];
    std::snprintf(polls, sizeof polls, "%d/%d", r.progress_moves, r.escape_polls);
    std::printf("%-4d %-10s %-7s %-38s %-44s %8.2f ms %7.2f ms %-8s %-13s %s\n", ++rank,
                r.file.c_str(), r.panel.c_str(), r.command.c_str(), r.shows.c_str(), r.compute_ms,
                r.repaint_ms, goals.c_str(), polls, all);
  }
  std::printf("\n%zu cases; computations over %.0f ms: %d; repaints over %.0f ms: %d\n",
              rows.size(), kComputeGoalMs, compute_missed, kRepaintGoalMs, repaint_missed);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  using namespace qv;
  CPU_ZERO(&all_cores);
  sched_getaffinity(0, sizeof all_cores, &all_cores);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all_cores)) one_core = c;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--quick") quick = true;
    if (std::string_view(argv[i]) == "--cpu" && i + 1 < argc) one_core = std::atoi(argv[++i]);
  }
  OnOneCore();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorvex-budget-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::vector<double>> channels;
  for (int c = 1; c <= 8; ++c) channels.push_back(c % 2 == 1 ? Bursting(c) : Tonic(c));
  const std::string native = (folder / "largest.qvf").string();
  const std::string trials = (folder / "trials.txt").string();
  WriteNative(native, channels);
  WriteTrials(trials);

  std::vector<Row> rows;
  std::fprintf(stderr, "budget: eight channels of %d spikes\n", kSpikes);
  Budget eight(native, "largest");
  eight.Measure({"m_isi", "m_sdfgauss", "m_sdfderive", "m_bcp"}, rows);
  std::fprintf(stderr, "budget: %d trials of %d spikes in all\n", kTrials, kTrialSpikes);
  Budget stimulus(trials, "trials");
  stimulus.Measure({"m_psscatter", "m_psthgauss"}, rows);
  PrintTable(rows, eight.ws());
  std::filesystem::remove_all(folder);
  return 0;
}
