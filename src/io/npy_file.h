// io/npy_file.h - one-dimensional NumPy arrays (.npy, format versions 1.0 to 3.0).
#ifndef QUORVEX_IO_NPY_FILE_H
#define QUORVEX_IO_NPY_FILE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// The element types Phy and Kilosort write for spike times and clusters.
enum class NpyType { kUInt64, kInt64, kUInt32, kInt32, kFloat64 };

struct NpyHeader {
  NpyType type = NpyType::kUInt64;
  bool big_endian = false;
  std::uint64_t count = 0;        // elements: shape (count,) or (count, 1)
  std::size_t data_offset = 0;    // bytes before the first element
  std::size_t item_size() const;  // 4 or 8
};

// Reads the header at the start of `bytes`, which must hold the magic string,
// the version, the header length and the whole header dictionary. Only C
// order and shapes (N,) and (N, 1) are taken; anything else throws IoError
// naming `file` and what the header holds.
NpyHeader ParseNpyHeader(const std::string& file, std::span<const unsigned char> bytes);

// Elements first .. first + out.size() - 1 of the data that begins at
// `data` (the element `first` is at data + first * item_size). Integers keep
// their value as long as it fits a double exactly.
void DecodeNpyDoubles(const NpyHeader& header, const unsigned char* data, std::span<double> out);
// As DecodeNpyDoubles for whole numbers; a float64 element that is not a
// whole number in the int64 range throws IoError naming `file`.
void DecodeNpyIntegers(const std::string& file, const NpyHeader& header, const unsigned char* data,
                       std::span<std::int64_t> out);

// "<u8", ">i4", ... as the header writes the type.
std::string NpyTypeText(const NpyHeader& header);

}  // namespace qv

#endif  // QUORVEX_IO_NPY_FILE_H
