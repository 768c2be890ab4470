// app/file_commands.h - the File menu: loading, stepping through a folder, importing, saving.
#ifndef QUORVEX_APP_FILE_COMMANDS_H
#define QUORVEX_APP_FILE_COMMANDS_H

#include <string>
#include <string_view>

namespace qv {

class Application;

inline constexpr char kOpenTitle[] = "Open data file";
inline constexpr char kOpenJoke[] = "Well, look another one";
inline constexpr char kImportTitle[] = "Import ASCII file";
inline constexpr char kImportJoke[] = "O.K. who is next?";
inline constexpr char kWaveformTitle[] = "Import INW file";

// Filter indexes of the open dialog.
inline constexpr int kNativeFilter = 1;
inline constexpr int kAsciiFilter = 4;
inline constexpr int kWaveformFilter = 5;

// The handlers that the File menu's rows name. Those that read another data
// file over the present one ask first about unsaved changes.
void OpenDataCommand(Application& app);
void OpenNextCommand(Application& app);
void OpenRecentCommand(Application& app, int n);
void ImportCommand(Application& app);
void ChooseUnitsCommand(Application& app);
void AskInputWaveform(Application& app);
void LoadLastWaveform(Application& app);
void SaveSpikeTrainCommand(Application& app);
void SaveSpikeTrainAsCommand(Application& app);
// "Save graph data in ASCII" of the selected panel; its pop-up's forms save
// the burst list, the precision vs. input and the latency vs. jitter.
void SaveGraphData(Application& app);
void SaveBurstList(Application& app);
void SavePrecisionVsInput(Application& app);
void SaveLatencyVsJitter(Application& app);
// "Use DDF if available": off closes the open DDF file.
void ToggleUseDdf(Application& app);
void ExitProgram(Application& app);

// Loads `path` as "Open" does after its dialog: the file joins the recent
// list, is read, and the folder scan is positioned on it. Returns whether
// the file was read.
bool OpenFile(Application& app, const std::string& path);

// "Open next file": the next file of the folder scan, if it is positioned.
bool OpenNextFile(Application& app);

// A spike-sorted session (NWB file, Phy folder, unit table): read as far as
// its units, then the unit chooser, then the chosen units loaded. A file
// that cannot be read gives one message; a cancelled chooser leaves the
// data as they were. The recent-file list is the caller's.
bool OpenUnitSession(Application& app, const std::string& path, bool restart_scan = true);

// "Choose units...": the unit chooser again over the session whose units
// are loaded, without reading it from disk; false when none is or the
// choice was cancelled or refused.
bool ChooseUnits(Application& app);

// Recent file n (1..9). A file that no longer exists loads nothing.
bool OpenRecentFile(Application& app, int n);

}  // namespace qv

#endif  // QUORVEX_APP_FILE_COMMANDS_H
