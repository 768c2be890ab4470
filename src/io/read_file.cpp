// io/read_file.cpp - whole-file reads for the readers of foreign formats.
#include "io/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/errors.h"

namespace qv {

// Opens the file in binary mode and gathers it in 64 KiB blocks until a block comes up short; an
// empty file gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw IoError(path, std::strerror(errno));
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    bytes.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  // A short block ends the loop at end of file and on a read error alike, so the stream is asked
  // which it was.
  if (std::ferror(f.get())) throw IoError(path, std::strerror(errno ? errno : EIO));
  return bytes;
}

}  // namespace qv
