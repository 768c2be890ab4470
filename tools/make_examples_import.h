// tools/make_examples_import.h - the example files in the formats of other acquisition programs.
#ifndef QUORVEX_TOOLS_MAKE_EXAMPLES_IMPORT_H
#define QUORVEX_TOOLS_MAKE_EXAMPLES_IMPORT_H

#include <string>

namespace qv::examples {

// ABCDEI01.DAT, ABCDEJ01.DAT, ABCDEK01.DAT: three cells of one rhythmic recording.
void WriteDatSetExample(const std::string& folder);
// stim_trials.txt (30 trials, the trial number as second field) and
// stim_trials.INW, the stimulus current that drove them.
void WriteTrialExample(const std::string& folder);
// events.asc: the event list of an irregularly firing cell, one time per line.
void WriteEventListExample(const std::string& folder);
// bursting.DDF: the first minute of the membrane potential of cell A of
// bursting.qvf, which must have been written into `folder` before.
void WriteVoltageTraceExample(const std::string& folder);

}  // namespace qv::examples

#endif  // QUORVEX_TOOLS_MAKE_EXAMPLES_IMPORT_H
