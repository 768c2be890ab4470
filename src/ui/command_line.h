// ui/command_line.h - the arguments of the desktop program.
#ifndef QUORVEX_UI_COMMAND_LINE_H
#define QUORVEX_UI_COMMAND_LINE_H

#include <QString>
#include <QStringList>

namespace qv {

// Exit status of a start with arguments the program does not understand.
inline constexpr int kUsageExitStatus = 64;

struct CommandLine {
  QString work_folder;  // --workdir DIR; empty for the per-user default
  QString data_file;    // the remaining arguments joined by blanks; empty for none
  bool show_help = false;
  QString error;  // what is wrong with the arguments; empty when they are sound
};

// `quorvex [--workdir DIR] [FILE ...]`, given the arguments after the program
// name. A path with blanks arrives split into several arguments when it is
// not quoted, so everything after the options is joined by single blanks.
// Options are taken only before the file; "--" ends them.
CommandLine ParseCommandLine(const QStringList& arguments);

QString CommandLineUsage();

}  // namespace qv

#endif  // QUORVEX_UI_COMMAND_LINE_H
