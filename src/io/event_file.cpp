// io/event_file.cpp - the spike event statistics file (".qves") beside a data file.
#include "io/event_file.h"

#include <cmath>

#include "io/binary_io.h"
#include "model/errors.h"
#include "model/paths.h"
#include "model/text_format.h"

namespace qv {
namespace {

// Lays out spike event times, values and a jitter table as fixed-width text and saves it to the
// path the caller gives. SpikeEventFileText builds everything in memory; its numbers go through
// AppendNumber, except the row labels and the dashes that stand for jitter not above 0.
// WriteSpikeEventFile starts writing only once that text is finished, so input that throws leaves
// an existing file as it was.
constexpr int kField = 10;
constexpr int kDecimals = 4;
constexpr std::string_view kNoValue = "        --";
constexpr std::string_view kLineEnd = "\r\n";

void AppendNumber(std::string& text, double x) {
  if (!std::isfinite(x))
    throw ComputationError("Invalid floating point operation: a spike event value is not a number");
  // 12345.6789 takes all 10 characters, so it gets a space in front and its column grows to 11.
  const std::string field = FormatFixed(x, kDecimals, kField);
  // A value that fills its field still stands apart from the one before.
  if (field.front() != ' ') text += ' ';
  text += field;
}

}  // namespace

std::string SpikeEventFilePath(std::string_view data_file_path) {
  const std::string name = FileNameOfPath(data_file_path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string(data_file_path) + ".qves";
  return FolderOfPath(data_file_path) + name.substr(0, dot + 1) + "qves";
}

std::string SpikeEventFileText(std::span<const double> times, std::span<const double> values,
                               int first_centre, std::span<const double> jitter_ms) {
  std::string text;
  const std::size_t events = times.size();
  // Leaves before the modulo and the division below, which need a nonzero event count.
  if (events == 0) return text;
  if (values.size() != events || jitter_ms.size() % events != 0)
    throw CapacityError("spike event table: the rows do not match the " + std::to_string(events) +
                        " events");
  text += "EvTim     ";
  for (double t : times) AppendNumber(text, t);
  text += kLineEnd;
  text += "EvPSDF    ";
  for (double v : values) AppendNumber(text, v);
  text += kLineEnd;
  text += kLineEnd;
  const std::size_t rows = jitter_ms.size() / events;
  for (std::size_t r = 0; r < rows; ++r) {
    text += FormatFixed(static_cast<double>(first_centre) + static_cast<double>(r), 0, kField);
    // With 3 events, row r = 2 covers entries 6 to 8.
    for (double j : jitter_ms.subspan(r * events, events)) {
      // NaN also fails j > 0, so the finite test sends it to AppendNumber, which throws, instead
      // of printing dashes.
      if (std::isfinite(j) && !(j > 0.0))
        text += kNoValue;
      else
        AppendNumber(text, j);
    }
    text += kLineEnd;
  }
  return text;
}

void WriteSpikeEventFile(const std::string& path, std::span<const double> times,
                         std::span<const double> values, int first_centre,
                         std::span<const double> jitter_ms) {
  WriteFileAtomically(path, SpikeEventFileText(times, values, first_centre, jitter_ms));
}

}  // namespace qv
