// cli/batch_csv.h - the series of a panel as CSV with named columns and units.
#ifndef QUORVEX_CLI_BATCH_CSV_H
#define QUORVEX_CLI_BATCH_CSV_H

#include <string>

namespace qv {

struct Workspace;

// A column name from axis words: "ISI [s]" -> "isi_s", "Spike density [1/s]"
// -> "spike_density_per_s", "Spike number [-]" -> "spike_number".
std::string CsvColumnName(const std::string& words);

// The series of panel p, one point a line after a header row that names
// each column with its unit: "time_s,isi_s" for a sequence against time,
// "bin_start_s,count" for a histogram, "isi_i_s,isi_i_1_s" for a return
// map (each value and the one a lag later), "x,y,value" (cell column, cell
// row, value) for the cells of a map. Numbers in the shortest form that reads
// back exactly, "." as decimal point whatever the locale; lines end in CR LF.
std::string SeriesCsv(const Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_CSV_H
