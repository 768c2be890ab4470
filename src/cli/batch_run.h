// cli/batch_run.h - a whole batch run: start-up, load, settings, Recompute all, zooms, outputs.
#ifndef QUORVEX_CLI_BATCH_RUN_H
#define QUORVEX_CLI_BATCH_RUN_H

#include <iosfwd>
#include <string>

#include "cli/batch_options.h"
#include "cli/batch_session.h"

namespace qv {

// Runs the program on options.file without a window, in the order of the
// usage text, and writes the reports to `out`. The settings files come from
// options.work_folder, or from `default_work_folder` when none is named (a
// folder that does not exist holds none). The first refused value, file that
// cannot be read or failed computation ends the run with one line on `err`
// and kExitFileError. The status texts draw no random jokes, so that runs
// repeat exactly.
// Pictures go through `pictures` when it is given (see BatchSession).
int RunBatch(const BatchOptions& options, const std::string& default_work_folder, std::ostream& out,
             std::ostream& err, const PictureWriter& pictures = {});

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_RUN_H
