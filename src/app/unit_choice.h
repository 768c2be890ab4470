// app/unit_choice.h - which units of a spike-sorted session become channels, and how.
#ifndef QUORVEX_APP_UNIT_CHOICE_H
#define QUORVEX_APP_UNIT_CHOICE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class UnitSource;
struct TrialTable;

// Trials cut from the session around a time column of the trial table:
// spike t of trial r falls in the window when column[r] - before <= t <
// column[r] + after, and the channel holds it at t - column[r] + before, so
// a trial runs from 0 to before + after seconds with its event at `before`.
struct TrialAlignment {
  std::string column = "start_time";
  double before = 0.0;  // PRE, s
  double after = 1.0;   // POST, s
};

struct UnitChoice {
  std::vector<std::string> unit_ids;        // channels 1.. in this order, at most 8
  std::optional<TrialAlignment> alignment;  // none: the whole recording
  // The user agreed that a unit with more spikes than a channel holds is cut
  // at that limit; without it such a unit refuses the load.
  bool cut_at_limit = false;
};

// The first eight units labelled "good", or the first eight when fewer
// than one is; the whole recording.
UnitChoice DefaultUnitChoice(const UnitSource& source);

// The columns of the trial table that can align trials: numbers, start_time
// first when there is one.
std::vector<std::string> AlignmentColumns(const TrialTable& trials);

// "17,18,3" as ids, blanks around each removed; empty entries are an error.
std::optional<std::vector<std::string>> ParseUnitIds(std::string_view text);
// "COLUMN:PRE:POST" with PRE >= 0 and POST > 0 seconds; the column may hold
// ":" itself, the last two fields are the numbers.
std::optional<TrialAlignment> ParseAlignment(std::string_view text);

}  // namespace qv

#endif  // QUORVEX_APP_UNIT_CHOICE_H
