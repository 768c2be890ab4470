// io/statistics_file.cpp - the table of statistics lines that Enter appends to during a run.
#include "io/statistics_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "io/text_lines.h"
#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

// Graph types from here on are post-stimulus graphs, with their own columns.
constexpr int kFirstPostStimulusType = 70;

// Rows of the post-stimulus statistics list: "Min.t", "Max.t", "NmEv.",
// "NmSp.", "NmPrS", "NmPk", "NmSpT", "Relb.", "Prec.", "Ovsmp".
constexpr int kEventMinTime = 0;
// These indices hold only while the statistics list has post-stimulus values; for other graphs the
// same array is read through the stat:: indices.
constexpr int kEventMaxTime = 1;
constexpr int kEventSpikes = 2;
constexpr int kSpikesInRange = 3;
constexpr int kReliability = 7;
constexpr int kPrecision = 8;

// Each heading is 12 characters wide, and their order must match the loops from stat::kMin to
// stat::kArea in DataLine.
constexpr const char* kValueHeadings[] = {
    "         Min", "         Max", "        Mean", "      Median", "        S.D.",
    "        S.E.", "        Skew", "        Kurt", "        Entr", "        Area"};

std::string SystemMessage() { return std::strerror(errno); }

bool Exists(const std::string& path) {
  // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
  // existing and is moved aside.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Chooses the columns by the same two conditions as DataLine, and the two must change together.
// "Filename" plus 21 or 16 blanks gives the name widths 29 and 24 used there.
std::string Header(bool cursor_range, int graph_type) {
  TextLines out;
  if (!cursor_range && graph_type >= kFirstPostStimulusType) {
    out.Text("Filename").Text(std::string(21, ' ')).Text("        CH").Text("          GT");
    out.Text("          t0").Text("          t1").Text("      NumEv.").Text("      NumSp.");
    out.Text("      Relia.").Text("     Precis.");
  } else {
    out.Text("Filename").Text(std::string(16, ' ')).Text("        CH").Text("          GT");
    out.Text("           N");
    if (!cursor_range) out.Text("          N0").Text("          N1");
    for (const char* heading : kValueHeadings) out.Text(heading);
  }
  out.EndLine().EndLine();
  return out.Take();
}

std::string DataLine(const Workspace& ws) {
  const Panel& pn = ws.panel(ws.selected_panel);
  const StatisticsValues& v = ws.statistics;
  TextLines out;
  // The name column is as wide as the header's "Filename" column: 29
  // characters for the post-stimulus values, 24 for the others.
  const bool event_values = !ws.statistics_cursor_range && pn.graph_type >= kFirstPostStimulusType;
  const std::size_t name_width = event_values ? 29 : 24;
  // A short name is filled up to the column, but a longer one is cut only at 60: a name of 30
  // characters pushes the rest of its line to the right.
  std::string name = FileNameOfPath(ws.data_file_path).substr(0, 60);
  if (name.size() < name_width) name.resize(name_width, ' ');
  out.Text(name).Text("     [").Integer(pn.c0).Text(",").Integer(pn.c1).Text("]");
  out.Integer(pn.graph_type, 12);
  // The cursor range is tested before the graph type, so its values keep their layout on
  // post-stimulus graphs too.
  if (ws.statistics_cursor_range) {
    out.Fixed(v[stat::kN], 0, 12);
    for (int k = stat::kMin; k <= stat::kArea; ++k) out.Statistic(v[k]);
  } else if (pn.graph_type < kFirstPostStimulusType) {
    out.Fixed(v[stat::kN], 0, 12).Fixed(ws.statistics_n0, 0, 12).Fixed(ws.statistics_n1, 0, 12);
    for (int k = stat::kMin; k <= stat::kArea; ++k) out.Statistic(v[k]);
  } else {
    out.Fixed(v[kEventMinTime], 4, 12).Fixed(v[kEventMaxTime], 4, 12);
    out.Fixed(v[kEventSpikes], 4, 12).Fixed(v[kSpikesInRange], 4, 12);
    out.Fixed(v[kReliability], 3, 12).Fixed(v[kPrecision], 3, 12);
  }
  if (ws.options.save_comment) out.Text("  ").Text(ws.options.statistics_comment);
  out.EndLine();
  return out.Take();
}

}  // namespace

StatisticsFile::StatisticsFile(std::string folder) : folder_(std::move(folder)) {}

StatisticsFile::~StatisticsFile() {
  if (file_) std::fclose(file_);
}

bool StatisticsFile::SaveStatisticsLine(const Workspace& ws) {
  if (ws.statistics[stat::kN] == 0.0) return false;
  // Both are built before anything touches the disk, so that a value that
  // cannot be written leaves the files as they were.
  const std::string line = DataLine(ws);
  if (!file_) Open(ws);
  Write(line);
  return true;
}

void StatisticsFile::Open(const Workspace& ws) {
  const bool cursor_range = ws.statistics_cursor_range;
  // The kind and graph type of the run's first line fix the headings for the whole file.
  const std::string header = Header(cursor_range, ws.panel(ws.selected_panel).graph_type);
  std::string folder = folder_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = folder + (cursor_range ? kIntervalStatisticsFile : kStatisticsFile);
  // Replaces the last four characters, ".txt", so "QV4_Stat.txt" is backed up as "QV4_Stat.old";
  // both file names must keep an extension of that length.
  const std::string backup = path.substr(0, path.size() - 4) + ".old";
  if (Exists(path)) {
    if (Exists(backup) && std::remove(backup.c_str()) != 0) throw IoError(backup, SystemMessage());
    if (std::rename(path.c_str(), backup.c_str()) != 0)
      throw IoError(path, "cannot be moved to " + backup + ": " + SystemMessage());
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw IoError(path, SystemMessage());
  // Set only once the file is open, so path() stays empty after a failed creation. It must precede
  // Write, which names path_ in its errors.
  path_ = path;
  Write(header);
}

void StatisticsFile::Write(const std::string& text) {
  // The flush hands each line to the system at once, so a write failure surfaces in the call that
  // saved the line.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    throw IoError(path_, SystemMessage());
}

}  // namespace qv
