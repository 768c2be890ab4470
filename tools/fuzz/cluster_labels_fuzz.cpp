// tools/fuzz/cluster_labels_fuzz.cpp - cluster label tables (TSV) from arbitrary text.
#include <string_view>

#include "fuzz_support.h"
#include "io/phy_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [id, label] : ParseClusterLabels(text)) {
    (void)id;
    // A label is one cell: never empty, never across a tab or a line end.
    fuzz::Require(!label.empty());
    fuzz::Require(label.find('\t') == std::string::npos && label.find('\n') == std::string::npos);
  }
  return 0;
}
