// io/gif_lzw.h - the LZW code stream of a GIF image, compressed in one pass over its indexes.
#ifndef QUORVEX_IO_GIF_LZW_H
#define QUORVEX_IO_GIF_LZW_H

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// Compresses the palette indexes of an image the way GIF decoders read
// them: the code stream of `min_code_size` bits per index (2..8), starting
// with a clear code, widening the codes up to 12 bits and starting afresh
// when the code table is full, ended by the end-of-information code. The
// string table is looked up directly by (code, index) instead of through a
// hash, and it is emptied by stepping a generation number rather than by
// clearing it, so the cost stays one table read per pixel.
class GifLzwEncoder {
 public:
  // Appends the stream to `out` as data sub-blocks, each of at most 255
  // bytes after its length byte; the closing empty block is left to the
  // caller. Every index must be below 1 << min_code_size.
  void Encode(std::span<const std::uint8_t> indexes, int min_code_size,
              std::vector<std::uint8_t>& out);

 private:
  // Per (prefix code, index): generation << 12 | the code of that string.
  std::vector<std::uint32_t> table_;
  int index_bits_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace qv

#endif  // QUORVEX_IO_GIF_LZW_H
