// tests/io/gif_lzw_test.cpp - GIF code streams decoded again and compared with the plain algorithm.
#include "io/gif_lzw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/errors.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The data of the sub-blocks, which must be full except the last.
Bytes JoinSubBlocks(const Bytes& blocks) {
  Bytes data;
  std::size_t at = 0;
  // Each step passes the length byte and its data: 300 bytes are stored as 255 and 255 bytes, then
  // 45 and 45 bytes, 302 in all.
  for (; at < blocks.size(); at += 1u + blocks[at]) {
    const std::size_t length = blocks[at];
    EXPECT_GT(length, 0u);
    EXPECT_LE(at + 1 + length, blocks.size());
    // A block with anything after it is not the last and so has to be full.
    if (at + 1 + length < blocks.size()) {
      EXPECT_EQ(length, 255u) << "a short block inside";
    }
    data.insert(data.end(), blocks.begin() + at + 1,
                blocks.begin() + std::min(blocks.size(), at + 1 + length));
  }
  // A last block that claims more bytes than there are carries the position past the end, which
  // shows here; the copy above is cut to what exists.
  EXPECT_EQ(at, blocks.size());
  return data;
}

// A decoder written from the file format's description, independent of the
// encoder: it checks what the stream means.
Bytes Decode(const Bytes& blocks, int min_code_size) {
  const Bytes data = JoinSubBlocks(blocks);
  std::size_t bit = 0;
  const auto read = [&](int width) -> int {
    // Too few bits left for a whole code; -1 cannot be mistaken for a code.
    if (bit + width > data.size() * 8) return -1;
    int value = 0;
    // The lowest bit of a code comes first, and a code may run on into the next byte.
    for (int i = 0; i < width; ++i, ++bit) value |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    return value;
  };
  const int clear = 1 << min_code_size, end = clear + 1;
  std::vector<Bytes> table;
  int width = 0;
  const auto start = [&] {
    // The entries for clear and end stay empty and only hold their places, so that the first new
    // string gets code end + 1. With a code size of 2, clear is 4, end is 5 and new strings start
    // at 6, read 3 bits wide.
    table.assign(static_cast<std::size_t>(end) + 1, {});
    for (int i = 0; i < clear; ++i) table[i] = {static_cast<std::uint8_t>(i)};
    width = min_code_size + 1;
  };
  start();
  EXPECT_EQ(read(width), clear) << "the stream starts with a clear code";
  Bytes out;
  int previous = -1;
  for (;;) {
    const int code = read(width);
    if (code < 0) {
      ADD_FAILURE() << "no end code";
      break;
    }
    if (code == end) break;
    if (code == clear) {
      start();
      // The first code after a clear has no predecessor and adds no string.
      previous = -1;
      continue;
    }
    Bytes string;
    if (code < static_cast<int>(table.size()) && !table[code].empty()) {
      string = table[code];
    } else if (code == static_cast<int>(table.size()) && previous >= 0) {
      // The code names the very string this step is about to add, which must be the previous one
      // plus its own first index. For the indexes 2 2 2 the codes are 2 and 6: when 6 arrives the
      // table has six entries, and it decodes to 2 2.
      string = table[previous];
      string.push_back(table[previous][0]);
    } else {
      ADD_FAILURE() << "code " << code << " is not in the table";
      break;
    }
    out.insert(out.end(), string.begin(), string.end());
    // 4096 entries are all that 12-bit codes can name, so the table stops growing there.
    if (previous >= 0 && table.size() < 4096) {
      Bytes added = table[previous];
      added.push_back(string[0]);
      table.push_back(std::move(added));
    }
    previous = code;
    // The next code is read wider once the table has used up the current width. With a code size
    // of 2, the table holds 8 entries after the third code, so the fourth has 4 bits.
    if (static_cast<int>(table.size()) == (1 << width) && width < 12) ++width;
  }
  // Fewer than eight bits may remain, the padding of the last byte.
  EXPECT_EQ((data.size() * 8 - bit) / 8, 0u) << "bytes after the end code";
  return out;
}

// The textbook encoder, one table look-up per index and the table in a
// map: the stream the encoder must give byte for byte.
Bytes PlainEncode(const Bytes& indexes, int min_code_size) {
  const std::uint32_t clear = 1u << min_code_size, end = clear + 1;
  std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
  std::uint32_t next = end + 1;
  int width = min_code_size + 1;
  Bytes packed;
  std::uint32_t bits = 0;
  int count = 0;
  // Writes a code at the present width and only then checks for growth. The caller adds its new
  // string after this call, so the check sees the table size that the decoder has after reading
  // the same code; adding first would widen one code too soon.
  const auto put = [&](std::uint32_t code) {
    // At most 7 bits are waiting and a code has at most 12, so 32 bits are ample.
    bits |= code << count;
    for (count += width; count >= 8; count -= 8, bits >>= 8)
      packed.push_back(static_cast<std::uint8_t>(bits));
    if (next >= (1u << width) && width < 12) ++width;
  };
  put(clear);
  // Without indexes the stream is just clear and end: at code size 2 these are 4 and 5 in 3 bits
  // each, packed into the single byte 44.
  if (!indexes.empty()) {
    std::uint32_t code = indexes[0];
    for (std::size_t i = 1; i < indexes.size(); ++i) {
      const auto found = table.find({code, indexes[i]});
      if (found != table.end()) {
        code = found->second;
        continue;
      }
      put(code);
      // Code 4095 is not given out: the table is cleared instead. The clear code still goes out at
      // the old width, so the width is reset after it.
      if (next == 4095) {
        put(clear);
        table.clear();
        next = end + 1;
        width = min_code_size + 1;
      } else {
        table[{code, indexes[i]}] = next++;
      }
      // The index that broke the match begins the next string.
      code = indexes[i];
    }
    // The string still being matched when the input ends has not been sent yet.
    put(code);
  }
  put(end);
  // The unused high bits of the last byte are zero.
  if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
  Bytes blocks;
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(length));
    blocks.insert(blocks.end(), packed.begin() + at, packed.begin() + at + length);
  }
  return blocks;
}

// The indexes are made on demand, so the largest inputs need not all be in memory together.
struct Case {
  std::string name;
  int code_size;
  std::function<Bytes()> make;
};

// Runs of every length up to `longest`, the index changing with each run.
Bytes Runs(int longest, int indexes, int times) {
  // One pass up to length n gives n(n + 1)/2 indexes: 300 gives 45150, and three passes 135450.
  Bytes out;
  for (int t = 0; t < times; ++t)
    for (int length = 1; length <= longest; ++length)
      out.insert(out.end(), length, static_cast<std::uint8_t>((length + t) % indexes));
  return out;
}

// A panel as a sweep paints it: background, a frame line, scattered dots.
Bytes Panel(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> spot(0, width * height - 1);
  Bytes out(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) out[static_cast<std::size_t>(y) * width + 3] = 1;
  for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(height - 4) * width + x] = 1;
  for (int d = 0; d < 300; ++d) {
    const int at = spot(rng);
    // A dot is 3 by 3 pixels. The loop condition cuts it at the right edge, so it does not wrap
    // into the next row, and the size check below cuts it at the bottom.
    for (int dy = 0; dy < 3; ++dy)
      for (int dx = 0; dx < 3 && at % width + dx < width; ++dx) {
        const std::size_t i = static_cast<std::size_t>(at) + dy * width + dx;
        if (i < out.size()) out[i] = static_cast<std::uint8_t>(2 + d % 2);
      }
  }
  return out;
}

Bytes Noise(std::size_t n, int indexes, unsigned seed) {
  // A fixed seed gives the same bytes on each call within one build, which lets a case be made
  // again. The distribution may give other values with another standard library, so no test
  // compares with stored output.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, indexes - 1);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(pick(rng));
  return out;
}

std::vector<Case> Cases() {
  return {
      {"nothing", 2, [] { return Bytes{}; }},
      {"one index", 2, [] { return Bytes{3}; }},
      {"two alike", 8,
       [] {
         return Bytes{255, 255};
       }},
      {"alternating", 2, [] { return Bytes{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}; }},
      // one run longer than a full table can describe: starts afresh inside it
      {"one long run", 2, [] { return Bytes(9'000'000, 2); }},
      // a table filled by short strings, then full in the middle of a run
      {"table full inside a run", 8,
       [] {
         // 3800 indexes add at most 3799 strings from code 258 on, reaching 4057 at most, so the
         // table is not yet full when the run begins.
         Bytes b = Noise(3800, 256, 4);
         b.insert(b.end(), 20000, 7);
         const Bytes more = Noise(3000, 256, 5);
         b.insert(b.end(), more.begin(), more.end());
         b.insert(b.end(), 20000, 9);
         return b;
       }},
      {"runs of every length", 3, [] { return Runs(300, 5, 3); }},
      {"runs of 256 indexes", 8, [] { return Runs(700, 256, 1); }},
      {"runs ending the picture", 2,
       [] {
         // The picture ends within a run, so the encoder has to send a string it is still
         // extending.
         Bytes b = Noise(5000, 4, 1);
         b.insert(b.end(), 4000, 1);
         return b;
       }},
      {"panel", 2, [] { return Panel(222, 228, 5); }},
      {"noise of 2", 2, [] { return Noise(100'000, 2, 2); }},
      {"noise of 256", 8, [] { return Noise(100'000, 256, 3); }},
      {"noise with runs", 4,
       [] {
         Bytes b;
         for (int k = 0; k < 200; ++k) {
           const Bytes part = Noise(300, 16, k);
           b.insert(b.end(), part.begin(), part.end());
           // Run lengths go up by 7 and wrap at 500: none for k = 0, 497 for k = 71, 4 for k = 72.
           b.insert(b.end(), k * 7 % 500, static_cast<std::uint8_t>(k % 16));
         }
         return b;
       }},
  };
}

TEST(GifLzwEncoder, GivesThePlainAlgorithmsStreamAndDecodesToTheIndexes) {
  for (const Case& c : Cases()) {
    const Bytes indexes = c.make();
    GifLzwEncoder encoder;
    Bytes blocks;
    encoder.Encode(indexes, c.code_size, blocks);
    // Decoding shows that the stream means the right picture; the comparison below also pins down
    // the choice of codes and where the table is cleared.
    EXPECT_EQ(Decode(blocks, c.code_size), indexes) << c.name;
    if (indexes.size() < 1'000'000) {  // the map is slow
      EXPECT_EQ(blocks, PlainEncode(indexes, c.code_size)) << c.name;
    }
  }
}

// One encoder serves a whole animation, whose frames change code size.
TEST(GifLzwEncoder, AnEncoderUsedAgainGivesWhatAFreshOneGives) {
  const std::vector<Case> cases = Cases();
  GifLzwEncoder reused;
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The second round goes backwards, so a case follows different neighbours and a table left
      // over from one of them would show.
      const Case& c = cases[round == 0 ? i : cases.size() - 1 - i];
      const Bytes indexes = c.make();
      Bytes fresh_blocks, reused_blocks = {7};  // appended to what is there
      GifLzwEncoder().Encode(indexes, c.code_size, fresh_blocks);
      reused.Encode(indexes, c.code_size, reused_blocks);
      // The fresh stream gets the same leading 7, so equality also proves that Encode left the
      // existing byte alone.
      fresh_blocks.insert(fresh_blocks.begin(), 7);
      EXPECT_EQ(reused_blocks, fresh_blocks) << c.name << " round " << round;
    }
}

TEST(GifLzwEncoder, RefusesCodeSizesAFileCannotHold) {
  GifLzwEncoder encoder;
  Bytes blocks;
  // Values on both sides of the range: the cases above use sizes from 2 to 8.
  for (int size : {-1, 0, 1, 9, 12})
    EXPECT_THROW(encoder.Encode(Bytes{0}, size, blocks), CapacityError);
  // The refusal comes before anything is appended.
  EXPECT_TRUE(blocks.empty());
}

}  // namespace
}  // namespace qv
