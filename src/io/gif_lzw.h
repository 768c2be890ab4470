// io/gif_lzw.h - the LZW code stream of a GIF image, compressed in one pass over its indexes.
#ifndef QUORVEX_IO_GIF_LZW_H
#define QUORVEX_IO_GIF_LZW_H

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv {

// Compresses the palette indexes of an image the way GIF decoders read
// them: the code stream of `min_code_size` bits per index (2..8), starting
// with a clear code, widening the codes up to 12 bits and starting afresh
// when the code table is full, ended by the end-of-information code.
//
// The string table is a small open-addressing hash keyed on (code, index):
// a table addressed directly by the pair needs 4 MB for 8-bit indexes, and
// then nearly every look-up misses the cache. Screen pictures are mostly
// long runs of one index, and even a cached look-up per pixel through a run
// is a chain of dependent reads; so the strings made of one index repeated
// are also kept by length, and a run is matched by counting its bytes and
// reading one entry. The stream is the one the plain algorithm gives.
class GifLzwEncoder {
 public:
  GifLzwEncoder();

  // Appends the stream to `out` as data sub-blocks, each of at most 255
  // bytes after its length byte; the closing empty block is left to the
  // caller. Every index must be below 1 << min_code_size.
  void Encode(std::span<const std::uint8_t> indexes, int min_code_size,
              std::vector<std::uint8_t>& out);

 private:
  // Per slot: (code << 8 | index) << 12 | the code of that string, or
  // all bits set for a free slot.
  std::vector<std::uint32_t> strings_;
  std::vector<std::uint16_t> taken_;  // the slots to free for the next table
  // Per (index, length) for 1 <= length <= run_lengths_[index]: the code of
  // the index repeated that many times. Entries above the known lengths are
  // never read, so the table needs no clearing.
  std::unique_ptr<std::uint16_t[]> run_codes_;
  std::uint16_t run_lengths_[256] = {};
  std::vector<std::uint8_t> packed_;  // the codes before they are cut into sub-blocks
};

}  // namespace qv

#endif  // QUORVEX_IO_GIF_LZW_H
