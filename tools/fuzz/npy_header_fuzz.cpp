// tools/fuzz/npy_header_fuzz.cpp - .npy headers and their elements from arbitrary bytes.
#include <vector>

#include "fuzz_support.h"
#include "io/npy_file.h"
#include "model/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  NpyHeader h;
  try {
    h = ParseNpyHeader("fuzz.npy", std::span<const unsigned char>(data, size));
  } catch (const IoError& e) {
    fuzz::Require(e.file() == "fuzz.npy" && !e.reason().empty());
    return 0;
  }
  // An accepted header lies inside the bytes and names a type we decode.
  fuzz::Require(h.data_offset <= size);
  fuzz::Require(h.item_size() == 4 || h.item_size() == 8);
  const std::size_t room = (size - h.data_offset) / h.item_size();
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(h.count, room));
  std::vector<double> doubles(n);
  std::vector<std::int64_t> integers(n);
  DecodeNpyDoubles(h, data + h.data_offset, doubles);
  try {
    DecodeNpyIntegers("fuzz.npy", h, data + h.data_offset, integers);
  } catch (const IoError&) {
    // A float that is no whole number, or a uint64 past int64: refused, not wrapped.
  }
  return 0;
}
