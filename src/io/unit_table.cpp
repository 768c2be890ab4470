// io/unit_table.cpp - reads the long (unit, time) and wide (a column per unit) tables.
#include "io/unit_table.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>

#include "io/binary_io.h"
#include "io/stored_units.h"
#include "io/text_scan.h"
#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

// Entries must be lower case, since FindHeader lowers the header cell but not the entry. Their
// order is the order of preference.
constexpr std::string_view kUnitHeaders[] = {"unit",    "unit_id",    "units",
                                             "cluster", "cluster_id", "neuron"};
constexpr std::string_view kTimeHeaders[] = {"time", "times", "spike_time", "spike_times", "t"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A cell without its surrounding blanks and one pair of double quotes.
std::string_view Cell(std::string_view cell) {
  cell = TrimBlanks(cell);
  if (!cell.empty() && cell.back() == '\r') cell.remove_suffix(1);
  // The size test keeps a lone quote character from counting as both ends of a pair. Blanks inside
  // the quotes go too, so the cell " 7 " in quotes becomes 7.
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
    cell = TrimBlanks(cell.substr(1, cell.size() - 2));
  return cell;
}

// The cells are views into the line's text and last only as long as it does. A separator at the
// end adds an empty cell: "1,2," gives three.
void Split(std::string_view line, char separator, std::vector<std::string_view>& cells) {
  cells.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find(separator, start);
    // For the last cell `at` is npos, and substr cuts the oversized length to the end of the line.
    cells.push_back(Cell(line.substr(start, at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
}

// Goes name by name, not column by column: with the columns "cluster" and "unit", "unit" wins even
// when it stands further right.
int FindHeader(const std::vector<std::string_view>& header,
               std::span<const std::string_view> names) {
  for (std::string_view name : names)
    for (std::size_t i = 0; i < header.size(); ++i)
      if (Lower(header[i]) == name) return static_cast<int>(i);
  return -1;
}

[[noreturn]] void Refuse(const std::string& file, int line, const std::string& what) {
  throw IoError(file, "line " + std::to_string(line) + ": " + what);
}

double Time(const std::string& file, int line, std::string_view cell) {
  double t = 0.0;
  if (!ParseDecimal(cell, t)) Refuse(file, line, "'" + std::string(cell) + "' is not a time");
  return t;
}

// Whole-number ids sort as numbers; a table naming its units otherwise
// keeps its own order.
void OrderUnits(ParsedUnitTable& table) {
  // Returning at the first id that is not a whole number leaves the table untouched, since nothing
  // has been moved yet. Ids "10" and "2" come out as "2", "10"; the stable sort keeps "1" and "01"
  // in table order.
  std::vector<std::int64_t> numbers(table.ids.size());
  for (std::size_t i = 0; i < table.ids.size(); ++i)
    if (!ParseWhole(table.ids[i], numbers[i])) return;
  std::vector<std::size_t> order(table.ids.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
  ParsedUnitTable sorted;
  for (std::size_t i : order) {
    // The id and its times move together under the same index, so each unit keeps its own spikes.
    sorted.ids.push_back(std::move(table.ids[i]));
    sorted.times.push_back(std::move(table.times[i]));
  }
  table = std::move(sorted);
}

class OpenedUnitTable : public StoredUnitSource {
 public:
  OpenedUnitTable(const std::string& path, ParsedUnitTable table)
      : StoredUnitSource(path, "unit table") {
    std::vector<double> times;
    // Starts with 0 and gains one end per unit: units of 3 and 2 spikes give 0, 3, 5, the form
    // Adopt expects.
    std::vector<std::int64_t> offsets{0};
    for (std::size_t k = 0; k < table.ids.size(); ++k) {
      UnitInfo u;
      u.id = table.ids[k];
      std::int64_t number = 0;
      u.name = ParseWhole(u.id, number) ? UnitNameOfId(u.id) : u.id;
      // Checked before the times are joined, because Adopt does not check them; a bad unit throws
      // out of the constructor.
      CheckUnitTimes(path, u.name, table.times[k]);
      times.insert(times.end(), table.times[k].begin(), table.times[k].end());
      offsets.push_back(static_cast<std::int64_t>(times.size()));
      units_.push_back(std::move(u));
    }
    Adopt(std::move(times), std::move(offsets));
  }
};

}  // namespace

ParsedUnitTable ParseUnitTable(const std::string& file, std::string_view text, bool tab_separated) {
  LineCursor lines(text);
  std::string_view line;
  if (!lines.Next(line) || TrimBlanks(line).empty())
    throw IoError(file, "the table has no header line");
  char separator = '\t';
  if (!tab_separated) {
    // Only the header decides. In "unit;time" there is no comma, so the semicolon is taken for
    // every row that follows.
    separator = line.find(',') != std::string_view::npos   ? ','
                : line.find(';') != std::string_view::npos ? ';'
                                                           : '\t';
  }
  std::vector<std::string_view> header, cells;
  Split(line, separator, header);
  const std::vector<std::string> header_copy(header.begin(), header.end());
  ParsedUnitTable table;
  const int unit_column = FindHeader(header, kUnitHeaders);
  const int time_column = FindHeader(header, kTimeHeaders);
  // The long shape needs both columns. With one or neither of them, every header cell is read as a
  // unit's name.
  if (unit_column >= 0 && time_column >= 0) {
    // std::less<> lets find take the string_view directly, so a string is built only for a unit
    // seen for the first time.
    std::map<std::string, std::size_t, std::less<>> index;
    while (lines.Next(line)) {
      if (TrimBlanks(line).empty()) continue;
      Split(line, separator, cells);
      // A long row may stop early once it reaches the further of the two columns: for columns 0
      // and 2 it needs three cells.
      const auto needed = static_cast<std::size_t>(std::max(unit_column, time_column));
      if (cells.size() <= needed)
        Refuse(file, lines.line_number(), "the row has fewer cells than the header");
      const std::string_view unit = cells[static_cast<std::size_t>(unit_column)];
      if (unit.empty()) Refuse(file, lines.line_number(), "the row names no unit");
      const double t =
          Time(file, lines.line_number(), cells[static_cast<std::size_t>(time_column)]);
      auto it = index.find(unit);
      if (it == index.end()) {
        // The size before the append is the position the new unit is about to get in both ids and
        // times.
        it = index.emplace(std::string(unit), table.ids.size()).first;
        table.ids.emplace_back(unit);
        table.times.emplace_back();
      }
      table.times[it->second].push_back(t);
    }
  } else {
    for (std::size_t i = 0; i < header_copy.size(); ++i) {
      if (header_copy[i].empty())
        throw IoError(file, "column " + std::to_string(i + 1) + " of the header names no unit");
      // Looks only at the columns before this one, and by exact text: "A" and "a" are two units.
      if (std::find(header_copy.begin(), header_copy.begin() + static_cast<std::ptrdiff_t>(i),
                    header_copy[i]) != header_copy.begin() + static_cast<std::ptrdiff_t>(i))
        throw IoError(file, "the header names unit '" + header_copy[i] + "' twice");
    }
    table.ids = header_copy;
    // Gives every column its list up front, so a unit without any spike is still listed.
    table.times.resize(header_copy.size());
    while (lines.Next(line)) {
      if (TrimBlanks(line).empty()) continue;
      Split(line, separator, cells);
      if (cells.size() > header_copy.size())
        Refuse(file, lines.line_number(), "the row has more cells than the header names units");
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // Must come before Time, which refuses empty text; this is how a shorter column ends.
        if (cells[i].empty()) continue;
        table.times[i].push_back(Time(file, lines.line_number(), cells[i]));
      }
    }
  }
  OrderUnits(table);
  return table;
}

std::unique_ptr<UnitSource> OpenUnitTable(const std::string& path) {
  const FileBytes bytes = ReadFileBytes(path);
  // The text only views the bytes, which stay alive through the parse. The parsed table owns its
  // strings and numbers, so nothing refers to the bytes afterwards.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
  return std::make_unique<OpenedUnitTable>(
      path, ParseUnitTable(path, text, UpperExtensionOfPath(path) == "TSV"));
}

}  // namespace qv
