// io/settings_files.cpp - settings kept from one run to the next: QV4.INI, QV4.DS, QV4.FIL.
#include "io/settings_files.h"

#include <cstdint>
#include <optional>

#include "io/binary_io.h"
#include "io/text_lines.h"
#include "io/text_scan.h"
#include "model/parameter_table.h"
#include "model/paths.h"

namespace qv {
namespace {

// Carries parameters, desktop layout and recent files between the program's state and three small
// files in one folder. Writers build the whole contents in memory and hand them over in one call;
// readers load a file whole and change nothing when it is missing. Meaning goes by position in the
// settings and desktop files, so each writer and its reader must keep the same order of parameters
// or values. Content that does not fit is reported through the optional `warnings`.
constexpr std::string_view kSettingsHeader = "** QV4.INI **";
constexpr std::size_t kKeyWidth = 13;
constexpr int kValueWidth = 10;
constexpr int kYTauId = 28;
constexpr int kEDimId = 13;

constexpr int kPanelValues = 3;  // graph type, plot type, line style
// Values 0 to 3 are the window and 4 is the arrangement, so the panels start at index 5; eight
// panels of three values make 29 in all.
constexpr std::size_t kHeadValues = 5 + kPanelValues * kPanelCount;  // window, arrangement, panels
constexpr std::size_t kColourValues = kGraphColourRows * kGraphColourColumns;
// The two panel colours, then whether the panels write their axis titles:
// readers that stop after the axis colour take the file as before.
constexpr std::size_t kDesktopValues = kHeadValues + kColourValues + 3;

constexpr std::size_t kMaxRecentFiles = kRecentFileCount;

// An empty folder gives the bare file name, a path relative to the current directory. A slash is
// added only where none ends the folder: "work" and "work/" both give "work/QV4.INI".
std::string InFolder(const std::string& folder, const char* name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// A window lies on some screen: no side beyond the largest screen, no corner
// farther off than one screen. A width or height of 0 names no window.
bool FitsAScreen(const WindowGeometry& w) {
  const auto within = [](int v, int low) { return v >= low && v <= kMaxPictureSide; };
  return within(w.width, 0) && within(w.height, 0) && within(w.left, -kMaxPictureSide) &&
         within(w.top, -kMaxPictureSide);
}

// The view borrows the bytes of `file`, which must therefore outlive the view and every line cut
// from it.
std::string_view AsText(const FileBytes& file) {
  return {reinterpret_cast<const char*>(file.data.get()), file.size};
}

// The three histogram resolutions keep a fifth decimal.
int StoredDecimals(int id) { return id == 5 || id == 9 || id == 26 ? 5 : 4; }

// The limits a stored value must keep. YTau is stepped down to 0 (its
// default), below the 1 that the dialog accepts.
bool WithinLimits(const ParameterInfo& info, double value) {
  const double min = info.id == kYTauId ? 0.0 : info.min;
  if (value < min || value > info.max) return false;
  // Only odd values pass: 4 leaves remainder 0 and is refused, 5 is accepted.
  if (info.id == kEDimId && static_cast<std::int64_t>(value) % 2 == 0) return false;
  return true;
}

// The parameter's type picks the parser, and both kinds end up as a double, the form that the
// limit check and SetParameterValue take. An empty result means the parser refused the field.
std::optional<double> StoredValue(const ParameterInfo& info, std::string_view field) {
  if (info.is_integer()) {
    std::int64_t whole = 0;
    if (!ParseWhole(field, whole)) return std::nullopt;
    return static_cast<double>(whole);
  }
  double real = 0.0;
  if (!ParseDecimal(field, real)) return std::nullopt;
  return real;
}

// Keeps the bit pattern and changes only its reading: 0xFFFFFFFF becomes -1, and a cast back to
// unsigned restores it.
std::int32_t Signed(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

}  // namespace

std::string SettingsFileText(const Parameters& params) {
  TextLines out;
  out.Text(kSettingsHeader).EndLine();
  for (int id : StoredParameterIds()) {
    // The lookup is dereferenced untested, so every id in the stored list must also be in the
    // parameter table.
    const ParameterInfo& info = *FindParameter(id);
    std::string key(info.settings_key);
    // The padding puts the value at column 14, where ReadSettingsFile cuts it out whatever the key
    // says; a key must not exceed 13 characters.
    key.resize(std::max(key.size(), kKeyWidth), ' ');
    out.Text(key);
    const double value = ParameterValue(params, id);
    if (info.is_integer())
      out.Integer(static_cast<std::int64_t>(value), kValueWidth);
    else
      out.Fixed(value, StoredDecimals(id), kValueWidth);
    out.EndLine();
  }
  return out.Take();
}

void WriteSettingsFile(const Parameters& params, const std::string& folder) {
  WriteFileAtomically(InFolder(folder, kSettingsFileName), SettingsFileText(params));
}

bool ReadSettingsFile(Parameters& params, const std::string& folder,
                      std::vector<std::string>* warnings) {
  const std::optional<FileBytes> file =
      ReadFileBytesIfPresent(InFolder(folder, kSettingsFileName), kSideFileLimit);
  if (!file) return false;
  LineCursor lines(AsText(*file));
  std::string_view line;
  // A file without any line is handled like one with a wrong header.
  if (!lines.Next(line) || line != kSettingsHeader) {
    if (warnings)
      warnings->push_back(std::string(kSettingsFileName) + ": the first line is not \"" +
                          std::string(kSettingsHeader) + "\"; the file is ignored");
    return false;
  }
  const std::array<int, kStoredParameterCount>& ids = StoredParameterIds();
  std::size_t next = 0;
  // `next` advances for refused values too, so one bad line does not shift the parameters after
  // it. After an early end it is the index of the first parameter without a line.
  for (; next < ids.size() && lines.Next(line); ++next) {
    const ParameterInfo& info = *FindParameter(ids[next]);
    // substr throws when its start lies past the end, so a line of 13 characters or fewer gives an
    // empty field instead.
    const std::string_view field =
        line.size() > kKeyWidth ? line.substr(kKeyWidth, static_cast<std::size_t>(kValueWidth))
                                : std::string_view();
    const std::optional<double> value = StoredValue(info, field);
    // The tests run left to right, so a value outside the limits never reaches `params`.
    if (value && WithinLimits(info, *value) && SetParameterValue(params, info.id, *value)) continue;
    if (warnings)
      warnings->push_back(std::string(kSettingsFileName) + ", line " +
                          std::to_string(lines.line_number()) + ": \"" + std::string(field) +
                          "\" is not a value of " + std::string(info.code) +
                          "; it keeps its value");
  }
  if (next < ids.size() && warnings)
    warnings->push_back(std::string(kSettingsFileName) + " ends after line " +
                        std::to_string(next + 1) + "; the parameters from " +
                        std::string(FindParameter(ids[next])->code) + " on keep their values");
  return true;
}

void WriteDesktopFile(const Workspace& ws, const WindowGeometry& window,
                      const std::string& folder) {
  // The buffer is sized up front because `put` walks it with a bare pointer. The calls below must
  // add up to kDesktopValues: 5 + 24 + 1200 + 3 = 1232 values, or 4928 bytes.
  std::string bytes(kDesktopValues * 4, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  auto put = [&p](std::int64_t v) {
    StoreLe32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    p += 4;
  };
  put(window.left);
  put(window.top);
  put(window.width);
  put(window.height);
  put(ws.panel_arrangement);
  for (int k = 1; k <= kPanelCount; ++k) {
    const Panel& pn = ws.panel(k);
    put(pn.graph_type);
    put(pn.plot_type);
    put(pn.line_style);
  }
  for (const auto& row : ws.graph_colours)
    for (Colour c : row) put(Signed(c));
  put(Signed(ws.background_colour));
  put(Signed(ws.axis_colour));
  put(ws.options.axis_titles_in_panels ? 1 : 0);
  WriteFileAtomically(InFolder(folder, kDesktopFileName), bytes);
}

WindowGeometry ReadDesktopFile(Workspace& ws, const std::string& folder,
                               std::vector<std::string>* warnings) {
  const std::optional<FileBytes> file =
      ReadFileBytesIfPresent(InFolder(folder, kDesktopFileName), kSideFileLimit);
  if (!file) return {};
  // Bytes left over after the last whole value are ignored: 4930 bytes still count as 1232 values.
  const std::size_t count = file->size / 4;
  // There is no range check here; each use must first know that `i` is below `count`.
  auto value = [&file](std::size_t i) { return Signed(LoadLe32(file->data.get() + 4 * i)); };
  auto refuse = [&](const std::string& why) {
    if (warnings)
      warnings->push_back(std::string(kDesktopFileName) + ": " + why + "; the file is ignored");
    return WindowGeometry{};
  };
  // Every refusal comes before the first assignment to `ws`, so a refused file cannot leave the
  // workspace half changed.
  if (count < kHeadValues)
    return refuse("it holds " + std::to_string(count) + " values, fewer than the " +
                  std::to_string(kHeadValues) + " of window and panels");
  if (value(4) < 1 || value(4) > 4)
    return refuse("panel arrangement " + std::to_string(value(4)) + " is not 1..4");
  // The message turns the index back into a panel number: index 8 gives (8 - 5) / 3 + 1 = 2.
  for (std::size_t i = 5; i < kHeadValues; ++i)
    if (value(i) < 0 || value(i) > 255)
      return refuse("panel " + std::to_string((i - 5) / kPanelValues + 1) + " has the value " +
                    std::to_string(value(i)) + ", outside 0..255");

  WindowGeometry window{value(0), value(1), value(2), value(3)};
  // An unfit window does not refuse the file: only the window is reset, and the panels and colours
  // are still taken.
  if (!FitsAScreen(window)) {
    if (warnings)
      warnings->push_back(std::string(kDesktopFileName) + ": the window " +
                          std::to_string(window.width) + " x " + std::to_string(window.height) +
                          " at " + std::to_string(window.left) + ", " + std::to_string(window.top) +
                          " does not fit a screen; the window keeps its default place and size");
    window = WindowGeometry{};
  }
  ws.panel_arrangement = value(4);
  for (int k = 1; k <= kPanelCount; ++k) {
    const std::size_t at = 5 + static_cast<std::size_t>(kPanelValues * (k - 1));
    Panel& pn = ws.panel(k);
    pn.graph_type = value(at);
    pn.plot_type = value(at + 1);
    pn.line_style = value(at + 2);
  }
  // The index splits into row and column of 15: i = 17 goes to row 1, column 2. The second
  // condition stops at the end of a shorter file.
  for (std::size_t i = 0; i < kColourValues && kHeadValues + i < count; ++i)
    ws.graph_colours[i / kGraphColourColumns][i % kGraphColourColumns] =
        static_cast<Colour>(value(kHeadValues + i));
  // Each trailing value has its own length test, so a file sets just those it holds; the
  // background is value 1229 and needs a count of at least 1230.
  if (count > kHeadValues + kColourValues)
    ws.background_colour = static_cast<Colour>(value(kHeadValues + kColourValues));
  if (count > kHeadValues + kColourValues + 1)
    ws.axis_colour = static_cast<Colour>(value(kHeadValues + kColourValues + 1));
  if (count > kHeadValues + kColourValues + 2)
    ws.options.axis_titles_in_panels = value(kHeadValues + kColourValues + 2) != 0;
  return window;
}

void ReadRecentFiles(Workspace& ws, const std::string& folder, std::vector<std::string>* warnings) {
  const std::optional<FileBytes> file =
      ReadFileBytesIfPresent(InFolder(folder, kRecentFilesName), kSideFileLimit);
  if (!file) return;
  LineCursor lines(AsText(*file));
  std::string_view line;
  std::size_t entries = 0;
  std::size_t dropped = 0;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    // The length test comes first because size() - 3 is unsigned and would wrap round for a
    // shorter line.
    if (line.size() >= 3 && line.substr(line.size() - 3) == "INW") {
      ws.last_waveform_path = line;
    } else if (entries < kMaxRecentFiles) {
      ws.recent_files[entries++] = line;
    } else {
      ++dropped;
    }
  }
  // Slots past the new entries are emptied so that no path from the earlier list lingers behind
  // the count.
  for (std::size_t i = entries; i < kMaxRecentFiles; ++i) ws.recent_files[i].clear();
  ws.recent_file_count = static_cast<int>(entries);
  if (dropped > 0 && warnings)
    warnings->push_back(std::string(kRecentFilesName) + ": " + std::to_string(dropped) +
                        " entries after the ninth are not kept");
}

bool WriteRecentFiles(const Workspace& ws, const std::string& folder) {
  if (ws.recent_file_count < 1) return false;
  TextLines out;
  for (int k = 0; k < ws.recent_file_count && k < kRecentFileCount; ++k)
    out.Text(ws.recent_files[static_cast<std::size_t>(k)]).EndLine();
  // ReadRecentFiles knows this line by its ending "INW", not by its place at the end.
  if (!ws.last_waveform_path.empty()) out.Text(ws.last_waveform_path).EndLine();
  WriteFileAtomically(InFolder(folder, kRecentFilesName), out.str());
  return true;
}

// `k` counts from 1, while the slots of recent_files count from 0.
std::string RecentFileCaption(int k, std::string_view path) {
  return "&" + std::to_string(k) + " " + FileNameOfPath(path);
}

}  // namespace qv
