// io/gif_lzw.cpp - the LZW code stream of a GIF image, compressed in one pass over its indexes.
#include "io/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "model/errors.h"

namespace qv {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr std::uint32_t kLastCode = (1u << kMaxCodeBits) - 1;  // 4095
// Twice the most strings a table holds, so probe sequences stay short; the
// slots fit in a first-level cache.
constexpr int kSlotBits = 13;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kFreeSlot = ~0u;  // its code would be 4095, which is never given out
constexpr std::size_t kSubBlock = 255;

// How many bytes from `at` on equal the first, counting at most `limit`
// (at least 1) and stopping before `end`. Eight bytes are compared at once.
std::size_t RunLength(const std::uint8_t* at, const std::uint8_t* end, std::size_t limit) {
  const std::size_t most = std::min(limit, static_cast<std::size_t>(end - at));
  const std::uint64_t pattern = 0x0101010101010101ull * *at;
  std::size_t n = 1;
  for (; n + 8 <= most; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, at + n, sizeof word);
    const std::uint64_t differ = word ^ pattern;
    if (differ != 0) {
      const int same_bits = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                       : std::countl_zero(differ);
      return n + static_cast<std::size_t>(same_bits / 8);
    }
  }
  while (n < most && at[n] == *at) ++n;
  return n;
}

}  // namespace

GifLzwEncoder::GifLzwEncoder()
    : strings_(std::size_t{1} << kSlotBits, kFreeSlot),
      run_codes_(
          std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t{256} << kMaxCodeBits)) {}

void GifLzwEncoder::Encode(std::span<const std::uint8_t> indexes, int min_code_size,
                           std::vector<std::uint8_t>& out) {
  if (min_code_size < 2 || min_code_size > 8)
    throw CapacityError("GIF code size " + std::to_string(min_code_size) + " is not in 2..8");
  std::uint32_t* const strings = strings_.data();
  std::uint16_t* const runs = run_codes_.get();
  const auto run_of = [](std::uint8_t index, std::uint32_t length) {
    return (static_cast<std::size_t>(index) << kMaxCodeBits) | length;
  };

  const std::uint32_t clear = 1u << min_code_size;
  const std::uint32_t end = clear + 1;
  std::uint32_t next = 0;
  int width = 0;
  std::uint32_t widen_at = 0;
  const auto start_table = [&] {
    next = end + 1;
    width = min_code_size + 1;
    widen_at = 1u << width;
    for (const std::uint16_t slot : taken_) strings[slot] = kFreeSlot;
    taken_.clear();
    for (std::uint32_t index = 0; index < clear; ++index) {
      run_lengths_[index] = 1;
      runs[run_of(static_cast<std::uint8_t>(index), 1)] = static_cast<std::uint16_t>(index);
    }
  };

  packed_.clear();
  std::uint64_t bits = 0;
  int bit_count = 0;
  // Decoders widen their codes one code later than the table grows; this
  // order of output, widening and growing is the one they expect.
  const auto emit = [&](std::uint32_t code) {
    bits |= static_cast<std::uint64_t>(code) << bit_count;
    bit_count += width;
    for (; bit_count >= 8; bit_count -= 8, bits >>= 8)
      packed_.push_back(static_cast<std::uint8_t>(bits));
    if (next >= widen_at && width < kMaxCodeBits) widen_at = 1u << ++width;
  };

  start_table();
  emit(clear);
  const std::uint8_t* at = indexes.data();
  const std::uint8_t* const last = at + indexes.size();
  while (at != last) {
    // A string starts here. If it is a run the table holds whole, the run
    // is matched at once; otherwise its longest known part is.
    const std::uint8_t index = *at;
    const std::uint32_t known = run_lengths_[index];
    const std::size_t run = RunLength(at, last, std::size_t{known} + 1);
    std::uint32_t code =
        runs[run_of(index, std::min<std::uint32_t>(static_cast<std::uint32_t>(run), known))];
    if (run > known) {
      emit(code);
      at += known;
      if (next >= kLastCode) {
        emit(clear);
        start_table();
      } else {
        // Not in the hash: strings of one index are only looked up here.
        runs[run_of(index, known + 1)] = static_cast<std::uint16_t>(next);
        run_lengths_[index] = static_cast<std::uint16_t>(known + 1);
        ++next;
      }
      continue;
    }
    // The run is over (or the picture is): the rest of the string goes
    // through the hash index by index, and never is a run of one index.
    at += run;
    std::uint32_t key = 0, slot = 0;
    for (; at != last; ++at) {
      key = code << 8 | *at;
      slot = (key * 2654435761u) >> (32 - kSlotBits);
      // A free slot's key part is 0xFFFFF, which no string has.
      std::uint32_t entry = strings[slot];
      while (entry >> kMaxCodeBits != key && entry != kFreeSlot) {
        slot = (slot + 1) & kSlotMask;
        entry = strings[slot];
      }
      if (entry == kFreeSlot) break;
      code = entry & kLastCode;
    }
    emit(code);
    if (at == last) break;
    if (next >= kLastCode) {
      emit(clear);
      start_table();
    } else {
      strings[slot] = key << kMaxCodeBits | next++;  // the free slot the search ended on
      taken_.push_back(static_cast<std::uint16_t>(slot));
    }
  }
  emit(end);
  if (bit_count > 0) packed_.push_back(static_cast<std::uint8_t>(bits));

  for (std::size_t from = 0; from < packed_.size(); from += kSubBlock) {
    const std::size_t length = std::min(kSubBlock, packed_.size() - from);
    out.push_back(static_cast<std::uint8_t>(length));
    const auto first = packed_.begin() + static_cast<std::ptrdiff_t>(from);
    out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(length));
  }
}

}  // namespace qv
