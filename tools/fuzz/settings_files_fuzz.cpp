// tools/fuzz/settings_files_fuzz.cpp - fuzzed QV4.INI, QV4.DS and QV4.FIL in the work folder at
// start-up, then a recording opened and everything recomputed, selected and painted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/loader.h"
#include "fuzz_application.h"
#include "io/settings_files.h"

namespace {

// Spike lists made here, so that the target needs no file of the source tree:
// one of bursts and pauses, and one of 12 trials (times restart each trial).
std::string SpikeList(bool trials) {
  std::string text;
  char line[32];
  if (trials) {
    for (int k = 0; k < 12; ++k)
      for (int i = 0; i < 25; ++i) {
        std::snprintf(line, sizeof line, "%.4f\r\n", 0.013 * i + 0.0007 * ((k * 7 + i * 3) % 11));
        text += line;
      }
  } else {
    double t = 0.0;
    for (int i = 0; i < 600; ++i) {
      t += i % 9 < 5 ? 0.004 + 0.0003 * (i % 4) : 0.09 + 0.01 * (i % 5);
      std::snprintf(line, sizeof line, "%.5f\r\n", t);
      text += line;
    }
  }
  return text;
}

// The settings files from the input: two 16-bit lengths for QV4.INI and
// QV4.DS (0xFFFF: no such file), then their bytes, and QV4.FIL from the rest
// (absent when the first byte's top bit is set).
void WriteSettingsFiles(const std::filesystem::path& folder, const std::uint8_t* data,
                        std::size_t size, bool recent_files) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const char* names[] = {qv::kSettingsFileName, qv::kDesktopFileName};
  std::size_t at = 4;
  for (int f = 0; f < 2; ++f) {
    const std::size_t length = data[2 * f] | (data[2 * f + 1] << 8);
    if (length == 0xFFFF) continue;
    const std::size_t n = std::min(length, size - at);
    std::ofstream((folder / names[f]).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(n));
    at += n;
  }
  if (recent_files)
    std::ofstream((folder / qv::kRecentFilesName).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(size - at));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 10) return 0;
  // Byte 0: which recording and whether QV4.FIL exists; bytes 1..4 the zoom
  // window, byte 5 its panel; the settings files follow.
  const std::uint8_t kind = data[0];
  static const std::string plain =
      fuzz::InputFile("plain.txt", reinterpret_cast<const std::uint8_t*>(SpikeList(false).data()),
                      SpikeList(false).size());
  static const std::string trials =
      fuzz::InputFile("trials.txt", reinterpret_cast<const std::uint8_t*>(SpikeList(true).data()),
                      SpikeList(true).size());
  const std::filesystem::path folder = std::filesystem::path(plain).parent_path() / "work";
  WriteSettingsFiles(folder, data + 6, size - 6, (kind & 0x80) == 0);

  Application& app = fuzz::SharedApplication();
  ResetDefaults(app.ws());
  StartupResult started;
  try {
    started = StartUp(app, folder.string());
  } catch (const IoError&) {
    return 0;  // the window says so and starts with the defaults
  }
  // A window the desktop file names must fit a screen, or be none at all.
  const WindowGeometry& w = started.window;
  fuzz::Require(w.width >= 0 && w.height >= 0 && w.width <= kMaxPictureSide &&
                w.height <= kMaxPictureSide);
  fuzz::Require(std::abs(w.left) <= kMaxPictureSide && std::abs(w.top) <= kMaxPictureSide);
  LayOutPanels(app, fuzz::kWindowWidth, fuzz::kClientHeight, fuzz::kCaptionHeight);
  const LoadResult loaded = LoadDataFile(app.ws(), kind & 1 ? trials : plain);
  fuzz::Require(loaded.error.empty());
  fuzz::RecomputeZoomSelectPaint(app, data[5] % 4 + 1, data + 1);
  return 0;
}
