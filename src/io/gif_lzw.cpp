// io/gif_lzw.cpp - the LZW code stream of a GIF image, compressed in one pass over its indexes.
#include "io/gif_lzw.h"

#include <algorithm>
#include <string>

#include "model/errors.h"

namespace qv {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr std::uint32_t kLastCode = (1u << kMaxCodeBits) - 1;  // 4095
constexpr std::uint32_t kGenerations = 1u << (32 - kMaxCodeBits);

// Packs codes least significant bit first into sub-blocks of 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      Byte(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) Byte(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    count_ = 0;
    if (length_ > 0) out_[block_] = static_cast<std::uint8_t>(length_);
  }

 private:
  void Byte(std::uint8_t b) {
    if (length_ == 0) {
      block_ = out_.size();
      out_.push_back(0);  // the length, set when the block is full or done
    }
    out_.push_back(b);
    if (++length_ == 255) {
      out_[block_] = 255;
      length_ = 0;
    }
  }

  std::vector<std::uint8_t>& out_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  std::size_t block_ = 0;
  int length_ = 0;
};

}  // namespace

void GifLzwEncoder::Encode(std::span<const std::uint8_t> indexes, int min_code_size,
                           std::vector<std::uint8_t>& out) {
  if (min_code_size < 2 || min_code_size > 8)
    throw CapacityError("GIF code size " + std::to_string(min_code_size) + " is not in 2..8");
  if (index_bits_ != min_code_size) {
    index_bits_ = min_code_size;
    table_.assign(static_cast<std::size_t>(kLastCode + 1) << min_code_size, 0);
    generation_ = 0;
  }
  auto start_afresh = [this] {
    if (++generation_ == kGenerations) {
      std::fill(table_.begin(), table_.end(), 0);
      generation_ = 1;
    }
    return generation_;
  };
  std::uint32_t current = start_afresh() << kMaxCodeBits;  // the stamp of this table
  std::uint32_t* const table = table_.data();

  const std::uint32_t clear = 1u << min_code_size;
  const std::uint32_t end = clear + 1;
  std::uint32_t next = end + 1;
  int width = min_code_size + 1;
  std::uint32_t widen_at = 1u << width;
  CodeWriter writer(out);
  // Decoders widen their codes one code later than the table grows; this
  // order of output, widening and growing is the one they expect.
  auto emit = [&](std::uint32_t code) {
    writer.Put(code, width);
    if (next >= widen_at && width < kMaxCodeBits) widen_at = 1u << ++width;
  };
  emit(clear);
  if (!indexes.empty()) {
    const std::uint8_t* index = indexes.data();
    const std::uint8_t* const last = index + indexes.size();
    std::uint32_t code = *index++;
    for (; index != last; ++index) {
      std::uint32_t& entry = table[(static_cast<std::size_t>(code) << min_code_size) | *index];
      if ((entry & ~kLastCode) == current) {
        code = entry & kLastCode;
        continue;
      }
      emit(code);
      if (next >= kLastCode) {
        emit(clear);
        next = end + 1;
        width = min_code_size + 1;
        widen_at = 1u << width;
        current = start_afresh() << kMaxCodeBits;
      } else {
        entry = current | next++;
      }
      code = *index;
    }
    emit(code);
  }
  emit(end);
  writer.Finish();
}

}  // namespace qv
