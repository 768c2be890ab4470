// io/ascii_import.cpp - ASCII spike lists (.txt) and DASYLab event lists (.asc).
#include "io/ascii_import.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "io/binary_io.h"
#include "io/text_scan.h"
#include "model/paths.h"

namespace qv {
namespace {

constexpr std::size_t kLineLength = 255;
constexpr int kMinSpikes = 6;
constexpr std::int64_t kMaxTrial = 65535;

enum class TrialField { kNone, kNumber, kNotANumber, kOutOfRange };

// A second field of digits only is a whole number even when it is too large
// for 64 bits; it must be refused, not passed over.
TrialField ReadTrial(std::string_view text, std::int64_t& trial) {
  if (ParseWhole(text, trial))
    return trial < 0 || trial > kMaxTrial ? TrialField::kOutOfRange : TrialField::kNumber;
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch));
  });
  return digits ? TrialField::kOutOfRange : TrialField::kNotANumber;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

char AsciiSeparator(std::string_view first_line) {
  first_line = TrimLeadingBlanks(first_line);
  for (char candidate : {';', ',', '\t', ' '})
    if (first_line.find(candidate) != std::string_view::npos) return candidate;
  return '\0';
}

bool SameImportSet(std::string_view previous, std::string_view name) {
  const std::size_t underscore = previous.rfind('_');
  if (underscore != std::string_view::npos &&
      name.starts_with(previous.substr(0, underscore + 1)) &&
      !(underscore + 1 < previous.size() &&
        std::isdigit(static_cast<unsigned char>(previous[underscore + 1]))))
    return true;
  const std::size_t dot = previous.rfind('.');
  return dot != std::string_view::npos && name.starts_with(previous.substr(0, dot + 1));
}

void ImportAsciiFile(Workspace& ws, bool& loaded, std::vector<std::string>* messages) {
  loaded = false;
  const std::string& path = ws.ascii_import_path;
  const FileBytes file = ReadFileBytes(path);
  const std::string_view text(reinterpret_cast<const char*>(file.data.get()), file.size);
  auto refuse = [&](const std::string& why) {
    if (messages) messages->push_back(path + ": " + why);
  };

  const bool same_set = SameImportSet(ws.last_ascii_name, FileNameOfPath(path));
  const int c = same_set ? std::min(ws.channel_count + 1, kMaxChannels) : 1;
  Channel& target = ws.channel(c);

  // Staged apart from the channel so that a refused file leaves it as it was.
  // A trial field that is not a number keeps the channel's old trial number.
  const std::size_t capacity = kSpikesReadLimit;
  std::unique_ptr<double[]> times(new double[capacity]);
  std::unique_ptr<std::uint16_t[]> trials(new std::uint16_t[capacity]);
  std::span<const std::uint16_t> old_trials = target.trials.span(0, capacity);
  std::copy(old_trials.begin(), old_trials.end(), trials.get());

  LineCursor lines(text);
  std::string_view line;
  char separator = '\0';
  std::size_t n = 0;
  std::int64_t trial_counter = 1;
  while (n < capacity && lines.Next(line, kLineLength)) {
    line = TrimLeadingBlanks(line);
    if (lines.line_number() == 1) separator = AsciiSeparator(line);
    std::string_view first_field = line;
    std::string_view second_field;
    bool has_second = false;
    if (separator != '\0') {
      const std::size_t first = line.find(separator);
      const std::size_t last = line.rfind(separator);
      first_field = first == std::string_view::npos ? std::string_view() : line.substr(0, first);
      if (first != last) {
        second_field = line.substr(first + 1, last - first - 1);
        has_second = true;
      }
    }
    double t = 0.0;
    if (!ParseDecimal(first_field, t)) {
      refuse("line " + std::to_string(lines.line_number()) + ": " + Quoted(line) +
             " does not start with a spike time");
      return;
    }
    times[n] = t;
    if (has_second) {
      std::int64_t trial = 0;
      switch (ReadTrial(second_field, trial)) {
        case TrialField::kNumber:
          trials[n] = static_cast<std::uint16_t>(trial);
          break;
        case TrialField::kOutOfRange:
          refuse("line " + std::to_string(lines.line_number()) + ": the trial number " +
                 Quoted(TrimBlanks(second_field)) + " is outside 0..65535");
          return;
        default:
          break;
      }
    } else {
      if (n > 0 && t < times[n - 1]) ++trial_counter;
      if (trial_counter > kMaxTrial) {
        refuse("line " + std::to_string(lines.line_number()) + ": the fall in time starts trial " +
               std::to_string(trial_counter) + ", beyond 65535");
        return;
      }
      trials[n] = static_cast<std::uint16_t>(trial_counter);
    }
    ++n;
  }
  if (n < kMinSpikes) {
    refuse("only " + std::to_string(n) + " spike times; more than 5 are needed");
    return;
  }
  if (n == capacity && lines.Next(line)) {
    if (messages)
      messages->push_back(path + ": only the first " + std::to_string(capacity) +
                          " spike times were read");
  }

  if (!same_set) {
    ws.channel_count = 0;
    for (int k = 1; k <= kMaxChannels; ++k) {
      ws.channel(k).marker_count = 0;
      ws.channel(k).grayed_count = 0;
    }
  }
  ws.channel_count = std::min(ws.channel_count + 1, kMaxChannels);
  std::span<double> t = target.spikes.times.span(0, static_cast<std::ptrdiff_t>(n));
  std::copy(times.get(), times.get() + n, t.begin());
  std::span<std::uint16_t> tr = target.trials.span(0, static_cast<std::ptrdiff_t>(n));
  std::copy(trials.get(), trials.get() + n, tr.begin());
  target.spikes.count = static_cast<std::int32_t>(n);
  loaded = true;
}

}  // namespace qv
