// io/binary_io.h - file reads, little-endian values and safe replacement of files.
#ifndef QUORVEX_IO_BINARY_IO_H
#define QUORVEX_IO_BINARY_IO_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// The bytes of a file, read with one call.
struct FileBytes {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;

  std::span<const unsigned char> bytes() const { return {data.get(), size}; }
};

// No file is read whole that is larger than this; the readers of small files
// (settings, side files) and of the spike lists pass their own limits.
inline constexpr std::uint64_t kWholeFileLimit = std::uint64_t{256} << 20;
// Settings files and the small files read beside a data file.
inline constexpr std::uint64_t kSideFileLimit = std::uint64_t{1} << 20;

// Opens `path` for reading in binary mode if it is a regular file. A FIFO, a
// device or a socket is refused without waiting on it, a folder as well.
// Gives nullptr with errno set when the file cannot be opened; throws
// IoError(path, why) when it is no regular file.
std::FILE* OpenRegularFile(const std::string& path);
// Why `path` cannot be read as a regular file without waiting on it (a folder,
// a pipe, a device); empty when it is a regular file or does not exist. For
// files that a library opens itself.
std::string NotARegularFile(const std::string& path);

// The whole file. Throws IoError(path, system message) when the file cannot be
// opened or read, and IoError(path, why) when it is no regular file or holds
// more than `limit` bytes (checked before anything is read).
FileBytes ReadFileBytes(const std::string& path, std::uint64_t limit = kWholeFileLimit);
// As ReadFileBytes, but a file that does not exist gives nullopt instead of an error.
std::optional<FileBytes> ReadFileBytesIfPresent(const std::string& path,
                                                std::uint64_t limit = kWholeFileLimit);

// A regular file read from its start, in pieces as large as the caller likes.
class FileReader {
 public:
  // Throws IoError(path, system message); a folder or a device is refused.
  explicit FileReader(const std::string& path);
  // As the constructor, but a file that does not exist gives nullopt.
  static std::optional<FileReader> OpenIfPresent(const std::string& path);

  std::uint64_t size() const { return size_; }  // when it was opened
  // Fills up to n bytes of `buffer`; fewer only at the end of the file.
  // Throws IoError when the file cannot be read.
  std::size_t Read(unsigned char* buffer, std::size_t n);
  // Everything from the current position to the end; a file of more than
  // `limit` bytes throws IoError before anything is read.
  FileBytes ReadRest(std::uint64_t limit = kWholeFileLimit);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  FileReader(std::FILE* f, const std::string& path);
  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  std::uint64_t size_ = 0;
};

// Replaces `path` by a file holding `bytes`: the bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed over the target,
// so a failed write leaves an existing file as it was. An existing file keeps
// its permission bits. Throws IoError on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that WriteFileAtomically left in `folder` when
// the program writing them was killed: only names of its own pattern
// (".quorvex-PID-N-N.tmp") whose process no longer runs. Returns how many
// were removed; a folder that cannot be read removes none.
int RemoveStaleTemporaryFiles(const std::string& folder);

// Moves the file `from` to `to`, replacing a file there. A rename where it
// can; onto another file system the bytes go through WriteFileAtomically, so
// that a full disk or a kill never leaves a partial file in place of the old
// one, and `from` is removed only once `to` is complete. Throws IoError.
void MoveFileReplacing(const std::string& from, const std::string& to);

// Files store numbers little-endian whatever the byte order of the machine.
inline std::uint64_t LoadLe64(const unsigned char* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline std::uint32_t LoadLe32(const unsigned char* p) {
  std::uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}
inline void StoreLe64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}
inline void StoreLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}

inline std::uint64_t DoubleBits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline std::uint32_t FloatBits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline double LoadLeDouble(const unsigned char* p) {
  std::uint64_t b = LoadLe64(p);
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
inline float LoadLeFloat(const unsigned char* p) {
  std::uint32_t b = LoadLe32(p);
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
inline void StoreLeDouble(unsigned char* p, double x) { StoreLe64(p, DoubleBits(x)); }
inline void StoreLeFloat(unsigned char* p, float x) { StoreLe32(p, FloatBits(x)); }

// Bulk forms for the data blocks: out.size() values from (or to) `p`.
void LoadLeDoubles(const unsigned char* p, std::span<double> out);
void LoadLeFloatsAsDoubles(const unsigned char* p, std::span<double> out);
void StoreLeDoubles(unsigned char* p, std::span<const double> values);

}  // namespace qv

#endif  // QUORVEX_IO_BINARY_IO_H
