// tests/io/import_files.h - writing the foreign files that the import tests read.
#ifndef QUORVEX_TESTS_IO_IMPORT_FILES_H
#define QUORVEX_TESTS_IO_IMPORT_FILES_H

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test_support {

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void AppendLittleEndian32(std::string& bytes, std::uint32_t u) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_IO_IMPORT_FILES_H
