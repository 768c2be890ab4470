// io/ascii_import.cpp - ASCII spike lists (.txt) and DASYLab event lists (.asc).
#include "io/ascii_import.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "io/binary_io.h"
#include "io/text_scan.h"
#include "model/limits.h"
#include "model/paths.h"

namespace qv {
namespace {

constexpr std::size_t kLineLength = 255;
// Lines beyond the spike capacity are passed over, not stored; a file of
// more than twice that many full lines is no spike list.
constexpr std::uint64_t kListFileLimit = 2 * kSpikeCapacity * (kLineLength + 2);
constexpr int kMinSpikes = 6;
constexpr std::int64_t kMaxTrial = 65535;

enum class TrialField { kNumber, kNotANumber, kOutOfRange };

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

// Trial values besides 0..65535 while a line is read.
constexpr std::int64_t kNoTrial = -1;    // no second field: the falls in time count
constexpr std::int64_t kKeepTrial = -2;  // a second field that is no number

// The first field is the text before the first separator, the second the
// text between the first and the last one; without a separator in the file
// the whole line is the first field.
struct Fields {
  std::string_view first;
  std::string_view second;
  bool has_second = false;
};

Fields SplitFields(std::string_view line, char separator) {
  Fields f;
  if (separator == '\0') {
    f.first = line;
    return f;
  }
  const std::size_t first = line.find(separator);
  if (first == std::string_view::npos) return f;  // no spike time on this line
  const std::size_t last = line.rfind(separator);
  f.first = line.substr(0, first);
  if (last != first) {
    f.second = line.substr(first + 1, last - first - 1);
    f.has_second = true;
  }
  return f;
}

// A line "time<sep>trial<sep>condition", perhaps with a separator after the
// condition: a whole trial number and a condition that is not empty.
struct Labelled {
  std::int64_t trial = 0;
  std::string_view condition;
};

std::optional<Labelled> LabelledLine(std::string_view line, char separator) {
  if (separator == '\0') return std::nullopt;
  const std::size_t a = line.find(separator);
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = line.find(separator, a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  std::size_t c = line.find(separator, b + 1);
  std::string_view rest = line.substr(b + 1, c == std::string_view::npos ? line.npos : c - b - 1);
  if (c != std::string_view::npos && !TrimBlanks(line.substr(c + 1)).empty()) return std::nullopt;
  rest = TrimBlanks(rest);
  Labelled l;
  if (rest.empty() || !ParseWhole(line.substr(a + 1, b - a - 1), l.trial) || l.trial < 0 ||
      l.trial > kMaxTrial)
    return std::nullopt;
  l.condition = rest;
  return l;
}

// Where the line end at `e` lets the next line start; npos when `e` is no line end.
std::size_t AfterLineEnd(std::string_view text, std::size_t e) {
  if (e == text.size()) return e;
  if (text[e] == '\n') return e + 1;
  if (text[e] == '\r') return e + 1 < text.size() && text[e + 1] == '\n' ? e + 2 : e + 1;
  return std::string_view::npos;
}

struct UsualLine {
  double time = 0.0;
  std::int64_t trial = kNoTrial;
  std::size_t next = 0;
};

// Nearly every line of a list reads "time", "time<sep>" or "time<sep>trial<sep>"
// with a plain trial number: such a line is taken in one pass. Any other line
// gives false and goes through the general rules, which give the same result
// for these lines.
bool ReadUsualLine(std::string_view text, std::size_t pos, char separator, UsualLine& out) {
  const std::size_t line_start = pos;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  double t = 0.0;
  const auto [number_end, ec] = std::from_chars(begin + pos, end, t);
  if (ec != std::errc() || !std::isfinite(t)) return false;
  std::size_t e = static_cast<std::size_t>(number_end - begin);
  std::int64_t trial = kNoTrial;
  if (separator != '\0') {
    if (e == text.size() || text[e] != separator) return false;
    ++e;
    if (AfterLineEnd(text, e) == std::string_view::npos) {
      const std::size_t digits = e;
      trial = 0;
      while (e < text.size() && e - digits < 6 && text[e] >= '0' && text[e] <= '9')
        trial = 10 * trial + (text[e++] - '0');
      if (e == digits || trial > kMaxTrial || e == text.size() || text[e] != separator)
        return false;
      ++e;
    }
  }
  const std::size_t next = AfterLineEnd(text, e);
  if (next == std::string_view::npos || e - line_start > kLineLength) return false;
  out = {t, trial, next};
  return true;
}

// Built piece by piece: "\"" + s + "\"" trips a false -Wrestrict of GCC 12 at -O3.
std::string Quoted(std::string_view s) {
  std::string q(1, '"');
  q += s;
  q += '"';
  return q;
}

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
  const FileBytes file = ReadFileBytes(path, kListFileLimit);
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

  std::vector<std::string> conditions;  // by trial number
  char separator = '\0';
  std::size_t n = 0;
  std::size_t pos = 0;
  int line_number = 0;
  std::int64_t trial_counter = 1;
  while (n < capacity && pos < text.size()) {
    ++line_number;
    double t = 0.0;
    std::int64_t trial = kNoTrial;
    UsualLine usual;
    if (line_number > 1 && ReadUsualLine(text, pos, separator, usual)) {
      t = usual.time;
      trial = usual.trial;
      pos = usual.next;
    } else {
      LineCursor cursor(text.substr(pos));
      std::string_view line;
      cursor.Next(line, kLineLength);
      pos += cursor.position();
      line = TrimLeadingBlanks(line);
      if (line_number == 1) separator = AsciiSeparator(line);
      const Fields fields = SplitFields(line, separator);
      if (!ParseDecimal(fields.first, t)) {
        refuse("line " + std::to_string(line_number) + ": " + Quoted(line) +
               " does not start with a spike time");
        return;
      }
      // "time<sep>trial<sep>condition[<sep>]": the trial's stimulus condition.
      if (const std::optional<Labelled> l = LabelledLine(line, separator)) {
        trial = l->trial;
        if (conditions.size() <= static_cast<std::size_t>(trial))
          conditions.resize(static_cast<std::size_t>(trial) + 1);
        std::string& known = conditions[static_cast<std::size_t>(trial)];
        if (known.empty()) known = std::string(l->condition);
      } else if (fields.has_second) {
        switch (ReadTrial(fields.second, trial)) {
          case TrialField::kNumber:
            break;
          case TrialField::kOutOfRange:
            refuse("line " + std::to_string(line_number) + ": the trial number " +
                   Quoted(TrimBlanks(fields.second)) + " is outside 0..65535");
            return;
          default:
            trial = kKeepTrial;
            break;
        }
      }
    }
    times[n] = t;
    if (trial >= 0) {
      trials[n] = static_cast<std::uint16_t>(trial);
    } else if (trial == kNoTrial) {
      if (n > 0 && t < times[n - 1]) ++trial_counter;
      if (trial_counter > kMaxTrial) {
        refuse("line " + std::to_string(line_number) + ": the fall in time starts trial " +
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
  if (n == capacity && pos < text.size()) {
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
  target.trial_conditions = std::move(conditions);
  target.condition_column = target.trial_conditions.empty() ? "" : "condition";
  loaded = true;
}

}  // namespace qv
