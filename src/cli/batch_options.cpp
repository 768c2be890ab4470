// cli/batch_options.cpp - parses the options of quorvex-batch.
#include "cli/batch_options.h"

#include "app/program.h"

namespace qv {

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments) {
  BatchOptions o;
  bool help = false, version = false, info = false, options_ended = false;
  std::vector<std::string> files;
  for (const std::string& arg : arguments) {
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--json") {
      o.json = true;
    } else {
      o.error = "unknown option " + arg;
      return o;
    }
  }
  if (help) return o;
  if (version) {
    o.action = BatchAction::kVersion;
    return o;
  }
  if (!info) {
    o.error = o.json || !files.empty() ? "--info is needed" : "nothing to do";
    return o;
  }
  o.action = BatchAction::kInfo;
  if (files.size() != 1) {
    o.error = files.empty() ? "--info needs a FILE" : "--info takes one FILE";
    return o;
  }
  o.file = files.front();
  return o;
}

std::string BatchUsage() {
  return "Usage: quorvex-batch --info [--json] FILE\n"
         "       quorvex-batch --help | --version\n"
         "Reads FILE as Quorvex does and prints, per channel, its number, name, spike\n"
         "count, first and last spike time and marker times (in seconds).\n"
         "  --info     print the contents of FILE\n"
         "  --json     print them as one JSON object\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "Exit status: 0 success, 2 FILE cannot be read, 64 wrong arguments.\n";
}

std::string BatchVersion() { return "quorvex-batch " + std::string(kProgramVersion) + "\n"; }

}  // namespace qv
