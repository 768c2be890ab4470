// tools/fuzz/unit_table_fuzz.cpp - CSV and TSV unit tables from arbitrary text; the first
// byte picks the separator rule.
#include <cmath>
#include <set>
#include <string_view>

#include "fuzz_support.h"
#include "io/unit_source.h"
#include "io/unit_table.h"
#include "model/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 1) return 0;
  const bool tab = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  ParsedUnitTable t;
  try {
    t = ParseUnitTable("fuzz.csv", text, tab);
  } catch (const IoError& e) {
    fuzz::Require(e.file() == "fuzz.csv" && !e.reason().empty());
    return 0;
  }
  fuzz::Require(t.ids.size() == t.times.size());
  std::set<std::string> seen;
  for (std::size_t u = 0; u < t.ids.size(); ++u) {
    fuzz::Require(!t.ids[u].empty() && seen.insert(t.ids[u]).second);
    for (double v : t.times[u]) fuzz::Require(std::isfinite(v));
    // The check every unit passes before it may become a channel either
    // accepts the times or names the unit.
    try {
      CheckUnitTimes("fuzz.csv", t.ids[u], t.times[u]);
    } catch (const IoError& e) {
      fuzz::Require(e.reason().find(t.ids[u]) == 0);
    }
  }
  return 0;
}
