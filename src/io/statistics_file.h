// io/statistics_file.h - the table of statistics lines that Enter appends to during a run.
#ifndef QUORVEX_IO_STATISTICS_FILE_H
#define QUORVEX_IO_STATISTICS_FILE_H

#include <cstdio>
#include <string>

#include "model/workspace.h"

namespace qv {

inline constexpr char kIntervalStatisticsFile[] = "QV4_IStat.txt";
inline constexpr char kStatisticsFile[] = "QV4_Stat.txt";

// The statistics file of one program run, in the work folder. The first line
// of the run opens "QV4_IStat.txt" (values of a cursor range) or
// "QV4_Stat.txt" (other values), after moving the previous run's file to its
// ".old" backup; that file then stays open and takes every later line of the
// run, of either kind. Each line is flushed at once; the destructor closes
// the file.
class StatisticsFile {
 public:
  explicit StatisticsFile(std::string folder);
  ~StatisticsFile();
  StatisticsFile(const StatisticsFile&) = delete;
  StatisticsFile& operator=(const StatisticsFile&) = delete;

  // Appends the line for the values of the statistics list: the data file's
  // name, the selected panel's channels and graph type, then the values in
  // the layout of their kind, then, when ws.options.save_comment is on, two
  // blanks and ws.options.statistics_comment (the caller has asked for it).
  // Does nothing and returns false when the list shows no statistics (value 0
  // is 0). Throws IoError when the file cannot be moved to its backup,
  // created or written; a file that could not be created is tried again by
  // the next call.
  bool SaveStatisticsLine(const Workspace& ws);

  bool is_open() const { return file_ != nullptr; }
  // The file of this run; empty until the first line.
  const std::string& path() const { return path_; }

 private:
  void Open(const Workspace& ws);
  void Write(const std::string& text);

  std::string folder_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace qv

#endif  // QUORVEX_IO_STATISTICS_FILE_H
