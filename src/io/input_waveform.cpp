// io/input_waveform.cpp - stimulus waveforms exported by DASYLab as ASCII (.inw).
#include "io/input_waveform.h"

#include <cctype>

#include "io/binary_io.h"
#include "io/text_scan.h"
#include "model/limits.h"

namespace qv {
namespace {

// Loads a stimulus waveform from a text export into the X series of panel 1. ReadInputWaveform
// checks the first line, searches for the "Delta" line, gets the sample interval from it through
// SampleInterval, passes over the heading and reads one number a line. The loaded flag is cleared
// first and set last, so the count and interval belong to this file only when it is true.
constexpr std::size_t kHeaderLineLength = 128;

// "Delta: 0.0001 s": the number after the first ":", without the unit that
// follows the last blank.
bool SampleInterval(std::string_view line, double& dt) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  // " 0.0001 s" is trimmed and then cut at its last blank to "0.0001"; a number without a unit has
  // no blank left and is parsed whole.
  std::string_view rest = TrimBlanks(line.substr(colon + 1));
  const std::size_t blank = rest.rfind(' ');
  if (blank != std::string_view::npos) rest = rest.substr(0, blank);
  return ParseDecimal(rest, dt);
}

}  // namespace

std::string InputWaveformPathOf(std::string_view data_file_path) {
  // "rec1.qvf" becomes "rec1.INW". The minimum keeps a path shorter than three characters from
  // wrapping the unsigned length.
  std::string_view stem = data_file_path.substr(
      0, data_file_path.size() - std::min<std::size_t>(3, data_file_path.size()));
  return std::string(stem) + "INW";
}

bool ReadInputWaveform(Workspace& ws, std::string_view path_argument,
                       std::vector<std::string>* messages) {
  ws.inw_loaded = false;
  const std::string path =
      path_argument.empty() ? InputWaveformPathOf(ws.data_file_path) : std::string(path_argument);
  auto note = [&](const std::string& why) {
    if (messages) messages->push_back(path + ": " + why);
  };
  // A waveform holds at most one series of samples, a number a line.
  constexpr std::uint64_t kWaveformFileLimit = std::uint64_t{kSeriesCapacity} * 256;
  const std::optional<FileBytes> file = ReadFileBytesIfPresent(path, kWaveformFileLimit);
  if (!file) {
    note("no input waveform file");
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(file->data.get()), file->size);
  LineCursor lines(text);
  std::string_view line;
  if (!lines.Next(line, kHeaderLineLength) || !line.starts_with("DASYLab")) {
    note("not a DASYLab export: the first line does not begin with \"DASYLab\"");
    return false;
  }
  bool found = false;
  while (!found && lines.Next(line, kHeaderLineLength)) found = line.starts_with("Delta");
  if (!found) {
    note("no line begins with \"Delta\"");
    return false;
  }
  double dt = 0.0;
  // The negated comparison turns away NaN along with zero and negative intervals.
  if (!SampleInterval(line, dt) || !(dt > 0.0)) {
    note("line " + std::to_string(lines.line_number()) + ": no sample interval above 0");
    return false;
  }
  lines.Next(line);  // the column heading under the "Delta" line

  FixedArray<double>& x = ws.panel(1).x;
  const std::size_t capacity = x.capacity();
  std::size_t n = 0;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    // Drops one trailing character that is not a digit, so "0.5;" is read as 0.5.
    if (!std::isdigit(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    double v = 0.0;
    if (!ParseDecimal(line, v)) {
      note("line " + std::to_string(lines.line_number()) + ": \"" + std::string(line) +
           "\" is not a number; the waveform ends after " + std::to_string(n) + " samples");
      break;
    }
    // Tested after parsing, so a file with exactly as many samples as fit brings no note.
    if (n == capacity) {
      note("more than " + std::to_string(capacity) + " samples; the waveform is cut there");
      break;
    }
    x[static_cast<std::ptrdiff_t>(n++)] = v;
  }
  if (n == 0) {
    note("no samples");
    return false;
  }
  // Count, interval and flag change only once samples are in place.
  ws.panel(1).x_count = static_cast<std::int32_t>(n);
  ws.inw_dt = dt;
  ws.inw_loaded = true;
  return true;
}

}  // namespace qv
