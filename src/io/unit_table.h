// io/unit_table.h - multi-unit spike tables in CSV and TSV files.
#ifndef QUORVEX_IO_UNIT_TABLE_H
#define QUORVEX_IO_UNIT_TABLE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/unit_source.h"

namespace qv {

// The units of a table, parsed. Two shapes are read, both with a header
// line and times in seconds:
// - long: a column "unit" (or "unit_id", "cluster", "cluster_id", "neuron")
//   and a column "time" (or "times", "spike_time", "spike_times"), one spike
//   a row; other columns are passed over;
// - wide: one column per unit, its name in the header, its times down the
//   column; a column may end before the others (empty cells).
// The separator is a tab for `tab_separated`, otherwise the first of ",",
// ";" and tab that occurs in the header. Units of whole-number ids come in
// ascending order, others in the order of the table.
struct ParsedUnitTable {
  std::vector<std::string> ids;
  std::vector<std::vector<double>> times;  // per unit, as they stand
};
ParsedUnitTable ParseUnitTable(const std::string& file, std::string_view text, bool tab_separated);

// Reads a .csv or .tsv table. Throws IoError naming the file, the line and
// what is wrong.
std::unique_ptr<UnitSource> OpenUnitTable(const std::string& path);

}  // namespace qv

#endif  // QUORVEX_IO_UNIT_TABLE_H
