// ui/command_line.cpp - parses the arguments of the desktop program.
#include "ui/command_line.h"

namespace qv {

// Turns the argument list into a CommandLine in one pass: options first, then everything left as
// the data file. It stops at the first error, with the message in error and the fields read so far
// kept. An argument with a single dash other than -h is no option and starts the file name.
CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine cl;
  qsizetype i = 0;
  for (; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      cl.show_help = true;
    } else if (arg == "--workdir") {
      if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
        cl.error = "--workdir needs a folder";
        return cl;
      }
      cl.work_folder = arguments[++i];
    } else if (arg.startsWith("--workdir=")) {
      // Skips the ten characters of "--workdir=".
      cl.work_folder = arg.mid(10);
      if (cl.work_folder.isEmpty()) {
        cl.error = "--workdir needs a folder";
        return cl;
      }
    } else if (arg.startsWith("--")) {
      cl.error = "unknown option " + arg;
      return cl;
    } else {
      break;
    }
  }
  // When the options used up the list, mid() gives an empty list and the file name is empty.
  cl.data_file = arguments.mid(i).join(' ');
  return cl;
}

QString CommandLineUsage() {
  return "Usage: quorvex [--workdir DIR] [FILE ...]\n"
         "Starts Quorvex on the data file FILE (.qvf or .qvd); a path with blanks may be\n"
         "given unquoted.\n"
         "  --workdir DIR  keep settings, statistics and pictures in DIR instead of the\n"
         "                 per-user application data folder\n"
         "  --help         show this text\n";
}

}  // namespace qv
