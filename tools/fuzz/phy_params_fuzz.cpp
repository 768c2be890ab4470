// tools/fuzz/phy_params_fuzz.cpp - params.py read as key = value lines from arbitrary text.
#include <cmath>
#include <string_view>

#include "fuzz_support.h"
#include "io/phy_folder.h"
#include "io/text_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : ParsePhyParams(text)) {
    // Keys are Python names; nothing of a line end stays in a value.
    fuzz::Require(!key.empty() && !(key[0] >= '0' && key[0] <= '9'));
    for (char c : key)
      fuzz::Require((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_');
    fuzz::Require(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos);
    double rate = 0.0;
    if (key == "sample_rate" && ParseDecimal(value, rate)) fuzz::Require(std::isfinite(rate));
  }
  return 0;
}
