// cli/batch_options.h - the options of quorvex-batch.
#ifndef QUORVEX_CLI_BATCH_OPTIONS_H
#define QUORVEX_CLI_BATCH_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "app/loader.h"
#include "app/unit_choice.h"

namespace qv {

// Exit statuses: scripts can tell a run that failed (a refused value, a file
// that cannot be read, a failed computation) from a call that was written
// wrongly.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 2;
inline constexpr int kExitUsage = 64;

enum class BatchAction { kHelp, kVersion, kInfo, kRun, kSummary };

// --panel N:G[:P[:C0[:C1[:K]]]]; fields left out stay as they are, and C1
// follows C0 when only C0 is given.
struct PanelRequest {
  int panel = 0;
  int graph_type = 0;
  std::optional<int> plot_type, c0, c1, kernel;
};

// --bins N:KERNEL[:std]
struct BinRequest {
  int panel = 0;
  int kernel = 0;
  bool standard = false;
};

// --zoom K:LEFT,TOP,RIGHT,BOTTOM, pixels of full panel K.
struct ZoomRequest {
  int panel = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// --export N[=PATH] and --png N=PATH (panel 0: the whole panel area).
struct OutputRequest {
  int panel = 0;
  std::string path;
};

// A user action replayed after the load, in the order given: --select N,
// --command NAME, --key CHAR, --drag K:X0,Y0,X1,Y1.
struct ReplayAction {
  enum class Kind { kSelect, kCommand, kKey, kDrag };
  Kind kind = Kind::kSelect;
  int panel = 0;        // --select, --drag
  std::string command;  // --command: a control name
  char key = 0;         // --key: the character typed ("enter" gives a carriage return)
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // --drag: pixels of panel K
};

struct BatchOptions {
  BatchAction action = BatchAction::kHelp;
  bool json = false;
  std::string file;
  std::string error;  // what is wrong with the arguments; empty when they are sound

  std::optional<std::string> work_folder;
  int width = 1280, height = 960;  // form width and client height
  std::optional<int> arrangement;
  std::vector<std::string> params;   // CODE=VALUE
  std::vector<std::string> options;  // NAME=VALUE
  std::vector<PanelRequest> panels;
  std::vector<BinRequest> bins;
  std::vector<ZoomRequest> zooms;
  std::vector<ReplayAction> replay;
  std::vector<int> stats;
  std::vector<int> series;
  std::vector<OutputRequest> exports;
  std::vector<OutputRequest> pngs;
  std::vector<OutputRequest> svgs;
  std::vector<OutputRequest> pdfs;
  int scale = 1;                    // pixels of a PNG file per panel pixel
  std::vector<OutputRequest> csvs;  // no path: printed
  int threads = 0;                  // --threads N for --summary; 0: one per core
  // Spike-sorted sessions: --units ID[,ID...], --align COLUMN:PRE:POST and
  // --cut-units (cut a unit too long for a channel instead of refusing it).
  std::optional<std::vector<std::string>> units;
  std::optional<TrialAlignment> alignment;
  bool cut_units = false;
  std::optional<std::string> burst_method;  // --burst-method METHOD[:NAME=VALUE,...]
  std::optional<std::string> bursts;        // --bursts METHOD[:NAME=VALUE,...]
  int burst_channel = 1;                    // --channel C
  std::optional<std::string> condition;     // --condition COLUMN=VALUE
};

// Parses the arguments after the program name. "--" ends the options, so a
// file whose name begins with "-" can still be named. Options that take a
// value take it from the next argument or after "=" ("--size=800x700").
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments);

// What --units, --align and --cut-units ask of the load.
LoadRequest BatchLoadRequest(const BatchOptions& options);

std::string BatchUsage();
std::string BatchVersion();

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_OPTIONS_H
