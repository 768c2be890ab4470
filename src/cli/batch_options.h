// cli/batch_options.h - the options of quorvex-batch.
#ifndef QUORVEX_CLI_BATCH_OPTIONS_H
#define QUORVEX_CLI_BATCH_OPTIONS_H

#include <string>
#include <vector>

namespace qv {

// Exit statuses: scripts can tell a file that cannot be read from a call
// that was written wrongly.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 2;
inline constexpr int kExitUsage = 64;

enum class BatchAction { kHelp, kVersion, kInfo };

struct BatchOptions {
  BatchAction action = BatchAction::kHelp;
  bool json = false;
  std::string file;
  std::string error;  // what is wrong with the arguments; empty when they are sound
};

// Parses the arguments after the program name. "--" ends the options, so a
// file whose name begins with "-" can still be named.
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments);

std::string BatchUsage();
std::string BatchVersion();

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_OPTIONS_H
