// app/unit_choice.cpp - the preset choice of units and the text forms scripts give.
#include "app/unit_choice.h"

#include <cmath>

#include "io/text_scan.h"
#include "io/unit_source.h"
#include "model/limits.h"

namespace qv {

// Turns a session's units, or the text a script gives, into the choice of what to load. The preset
// takes "good" units in source order and makes a second pass over all units only if the first
// found none, so the two kinds never mix. The parsers return nullopt for the whole text when one
// part is wrong.
UnitChoice DefaultUnitChoice(const UnitSource& source) {
  UnitChoice choice;
  for (const UnitInfo& u : source.units())
    if (u.label == "good" && choice.unit_ids.size() < kMaxChannels) choice.unit_ids.push_back(u.id);
  if (choice.unit_ids.empty())
    for (const UnitInfo& u : source.units())
      if (choice.unit_ids.size() < kMaxChannels) choice.unit_ids.push_back(u.id);
  return choice;
}

std::vector<std::string> AlignmentColumns(const TrialTable& trials) {
  std::vector<std::string> names;
  if (const TrialColumn* start = trials.Find("start_time"); start && start->numeric)
    names.push_back(start->name);
  // start_time is skipped here because it was already put first.
  for (const TrialColumn& c : trials.columns)
    if (c.numeric && c.name != "start_time") names.push_back(c.name);
  return names;
}

std::optional<std::vector<std::string>> ParseUnitIds(std::string_view text) {
  std::vector<std::string> ids;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos and the rest of the text is taken. "17,,3", "17," and an
    // empty text all end in the refusal below.
    const std::string_view id = TrimBlanks(text.substr(0, comma));
    if (id.empty()) return std::nullopt;
    ids.emplace_back(id);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return ids;
}

std::optional<TrialAlignment> ParseAlignment(std::string_view text) {
  const std::size_t last = text.rfind(':');
  // A colon at position 0 leaves no room for a column, and last - 1 would wrap around.
  if (last == std::string_view::npos || last == 0) return std::nullopt;
  // Searching from the right keeps colons in the column: "a:b:0.5:1" gives column "a:b", before
  // 0.5 and after 1.
  const std::size_t middle = text.rfind(':', last - 1);
  if (middle == std::string_view::npos || middle == 0) return std::nullopt;
  TrialAlignment a;
  a.column = std::string(TrimBlanks(text.substr(0, middle)));
  if (a.column.empty() || !ParseDecimal(text.substr(middle + 1, last - middle - 1), a.before) ||
      !ParseDecimal(text.substr(last + 1), a.after) || !(a.before >= 0.0) || !(a.after > 0.0))
    return std::nullopt;
  return a;
}

}  // namespace qv
