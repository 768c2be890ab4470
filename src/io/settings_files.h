// io/settings_files.h - settings kept from one run to the next: QV4.INI, QV4.DS, QV4.FIL.
#ifndef QUORVEX_IO_SETTINGS_FILES_H
#define QUORVEX_IO_SETTINGS_FILES_H

#include <string>
#include <string_view>
#include <vector>

#include "model/parameters.h"
#include "model/workspace.h"

namespace qv {

// All three live in the work folder; every write goes through a temporary
// file in that folder renamed over the old one.
inline constexpr char kSettingsFileName[] = "QV4.INI";
inline constexpr char kDesktopFileName[] = "QV4.DS";
inline constexpr char kRecentFilesName[] = "QV4.FIL";

// "QV4.INI": the header line "** QV4.INI **" and one line per stored
// parameter, its key blank-filled to 13 characters and its value
// right-aligned in 10 (reals with 4 decimals, the three histogram
// resolutions with 5).
std::string SettingsFileText(const Parameters& params);
void WriteSettingsFile(const Parameters& params, const std::string& folder);

// Reads "QV4.INI" into `params` and returns whether it was read: false when
// the file does not exist or its first line is not exactly the header, and
// then nothing changes. Line 2 + i holds stored parameter i whatever its key
// says; its value is the 10 characters from column 14. A value that is not a
// number of the parameter's type or lies outside its limits, and a parameter
// whose line is missing, keep the current value; each is reported in
// `warnings` when given. A file that exists but cannot be read throws IoError.
bool ReadSettingsFile(Parameters& params, const std::string& folder,
                      std::vector<std::string>* warnings = nullptr);

struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// "QV4.DS": 1232 little-endian 32-bit integers: the window, the panel
// arrangement, graph type, plot type and line style of panels 1..8, the
// 80 x 15 graph colours row by row, the background and the axis colour, and
// 1 or 0 for "Axis titles in panels" (a file of 1231 values, written before
// the option was stored, leaves it as it is).
void WriteDesktopFile(const Workspace& ws, const WindowGeometry& window, const std::string& folder);

// Reads "QV4.DS" into the workspace and returns the window it names (all 0
// when there is none; the caller applies it only when width and height are
// above 0). A file that ends inside the colour table leaves the remaining
// colours, the background and the axis colour as they are. A file shorter
// than its first 29 values, or whose panel arrangement is not 1..4 or whose
// panel values are not 0..255, is refused as a whole: nothing changes, the
// window is all 0 and `warnings` says why. A file that exists but cannot be
// read throws IoError.
WindowGeometry ReadDesktopFile(Workspace& ws, const std::string& folder,
                               std::vector<std::string>* warnings = nullptr);

// "QV4.FIL": the recent files, one path per line, then the last input
// waveform path. Reading takes a line whose last three characters are "INW"
// as the waveform path (the last such line wins) and every other non-empty
// line as the next recent entry; entries beyond the ninth are dropped and
// reported. A missing file changes nothing.
void ReadRecentFiles(Workspace& ws, const std::string& folder,
                     std::vector<std::string>* warnings = nullptr);

// Writes "QV4.FIL" when the recent list holds an entry and returns whether it
// did; an empty list leaves the file alone even when a waveform was loaded.
bool WriteRecentFiles(const Workspace& ws, const std::string& folder);

// The File-menu caption of recent entry k (1..9): "&1 a.QVF".
std::string RecentFileCaption(int k, std::string_view path);

}  // namespace qv

#endif  // QUORVEX_IO_SETTINGS_FILES_H
