// io/binary_io.cpp - file reads, little-endian values and safe replacement of files.
#include "io/binary_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "model/errors.h"

namespace qv {
namespace {

// Opens, reads and replaces files through POSIX calls and converts blocks of little-endian
// numbers. Reads go through OpenRegularFile and a FileReader, which owns the open file and
// remembers its size. Writes go to a temporary name in the target's folder, are flushed, and are
// then renamed over the target. RemoveStaleTemporaryFiles later recognises those names by parsing
// them, so the name maker and the parser must keep the same pattern. Most failures become an
// IoError with the text of errno, which has to be saved before a cleanup call can overwrite it.
std::string SystemMessage(int error) { return std::strerror(error); }

// The folder part for the temporary file: only "/" separates folders on the
// file system itself.
std::string TemporaryPathBeside(const std::string& path, int attempt) {
  // Shared by all threads, so two writes at the same time get different names. For "data/a.txt",
  // process 812 and the first call the name is "data/.quorvex-812-0-0.tmp".
  static std::atomic<unsigned> counter{0};
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return folder + ".quorvex-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".tmp";
}

// Flushes the folder entry, because fsync on the file alone does not promise that a rename
// survives a power loss.
void SyncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename has happened; a folder we cannot sync is not a failed write
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

namespace {

const char* RefusalOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a folder, not a file";
  if (!S_ISREG(info.st_mode))
    return "not a regular file (a pipe, a device or a socket); only files on disk can be read";
  return nullptr;
}

}  // namespace

std::string NotARegularFile(const std::string& path) {
  struct stat info {};
  // Any failure of stat gives the empty string, not only a missing file; the error is left to
  // whoever opens the path.
  if (::stat(path.c_str(), &info) != 0) return {};
  const char* refusal = RefusalOf(info);
  return refusal != nullptr ? refusal : std::string();
}

std::FILE* OpenRegularFile(const std::string& path) {
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever if none comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The kind is checked on the open descriptor rather than the path, so the file cannot be
  // exchanged between the check and the reading.
  struct stat info {};
  const int error = ::fstat(fd, &info) != 0 ? errno : 0;
  const char* refusal = error != 0 ? nullptr : RefusalOf(info);
  if (error != 0 || refusal != nullptr) {
    ::close(fd);
    if (refusal != nullptr) throw IoError(path, refusal);
    // close may have changed errno, and callers read it after a nullptr.
    errno = error;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the FILE owns the descriptor and closes it; when fdopen fails it is still ours to
  // close.
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int fdopen_error = errno;
    ::close(fd);
    errno = fdopen_error;
  }
  return f;
}

// file_ takes ownership before the body runs, so the throw below still closes the file.
FileReader::FileReader(std::FILE* f, const std::string& path) : file_(f), path_(path) {
  struct stat info {};
  if (::fstat(::fileno(f), &info) != 0) throw IoError(path, SystemMessage(errno));
  size_ = static_cast<std::uint64_t>(info.st_size);
}

FileReader::FileReader(const std::string& path)
    : FileReader(
          [&] {
            std::FILE* f = OpenRegularFile(path);
            if (!f) throw IoError(path, SystemMessage(errno));
            return f;
          }(),
          path) {}

std::optional<FileReader> FileReader::OpenIfPresent(const std::string& path) {
  std::FILE* f = OpenRegularFile(path);
  if (!f) {
    // Only a missing file gives nullopt; a refused permission, for instance, still throws.
    if (errno == ENOENT) return std::nullopt;
    throw IoError(path, SystemMessage(errno));
  }
  return FileReader(f, path);
}

std::size_t FileReader::Read(unsigned char* buffer, std::size_t n) {
  const std::size_t got = std::fread(buffer, 1, n, file_.get());
  // A short count means either the end of the file or an error, and only ferror tells them apart.
  if (got < n && std::ferror(file_.get())) throw IoError(path_, SystemMessage(errno));
  return got;
}

FileBytes FileReader::ReadRest(std::uint64_t limit) {
  const long at = std::ftell(file_.get());
  // A position that is unknown or not below the recorded size leaves 0 bytes. At position 200 of
  // 1000 bytes, 800 are left.
  const std::uint64_t left = at >= 0 && static_cast<std::uint64_t>(at) < size_ ? size_ - at : 0;
  if (left > limit)
    throw IoError(path_, "the file holds " + std::to_string(size_) +
                             " bytes, more than a file of its kind can hold (at most " +
                             std::to_string(limit) + ")");
  FileBytes bytes;
  bytes.data = std::make_unique_for_overwrite<unsigned char[]>(left + 1);
  bytes.size = Read(bytes.data.get(), left);
  return bytes;
}

FileBytes ReadFileBytes(const std::string& path, std::uint64_t limit) {
  return FileReader(path).ReadRest(limit);
}

std::optional<FileBytes> ReadFileBytesIfPresent(const std::string& path, std::uint64_t limit) {
  std::optional<FileReader> file = FileReader::OpenIfPresent(path);
  if (!file) return std::nullopt;
  return file->ReadRest(limit);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  struct stat target {};
  const bool target_exists = ::stat(path.c_str(), &target) == 0;

  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name that exists, so only EEXIST is worth another try. It gives up after 101
  // tries, numbered 0 to 100.
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryPathBeside(path, attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      throw IoError(path, "cannot create a temporary file beside it: " + SystemMessage(errno));
  }

  // Always throws, so nothing after a call to it runs. errno is copied first because close and
  // unlink may change it.
  auto fail = [&](const char* what) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw IoError(path, std::string(what) + SystemMessage(error));
  };

  // The umask has cut the mode given to open, so the old bits are set explicitly; 07777 drops the
  // file type.
  if (target_exists && ::fchmod(fd, target.st_mode & 07777) != 0)
    fail("cannot keep its permissions: ");
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write: ");
    }
    // write may take less than it was offered: if it takes 60 of 100 bytes, the next round offers
    // the other 40.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave a partial file under
  // the target's name.
  if (::fsync(fd) != 0) fail("cannot write: ");
  int closed = ::close(fd);
  // Cleared before the check so that fail does not close the descriptor twice.
  fd = -1;
  if (closed != 0) fail("cannot write: ");
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot replace it: ");
  SyncFolderOf(path);
}

namespace {

// The process id of a name TemporaryPathBeside makes; 0 for any other name.
pid_t WriterOfTemporaryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".quorvex-", kSuffix = ".tmp";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  // Leaves "812-0-0" of ".quorvex-812-0-0.tmp". Prefix and suffix cannot overlap in a matching
  // name, so the length does not wrap.
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  long long pid = 0;
  int fields = 0;
  // The <= lets an empty last field be seen and rejected, as in "812-0-".
  for (std::size_t start = 0; start <= name.size(); ++fields) {
    const std::size_t dash = std::min(name.find('-', start), name.size());
    const std::string_view digits = name.substr(start, dash - start);
    // 18 digits fit a 64-bit integer, so stoll below cannot overflow.
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      return 0;
    if (fields == 0) pid = std::stoll(std::string(digits));
    start = dash + 1;
  }
  return fields == 3 && pid > 0 && pid <= std::numeric_limits<pid_t>::max()
             ? static_cast<pid_t>(pid)
             : 0;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const pid_t writer = WriterOfTemporaryName(it->path().filename().string());
    // Another thread of this process may still be writing its file. For other processes, kill with
    // signal 0 only tests whether they exist; an error other than ESRCH, such as EPERM, does not
    // prove that the writer is gone.
    if (writer == 0 || writer == ::getpid()) continue;
    // A writer that still runs may be about to rename its file.
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    std::error_code kept;
    if (it->is_regular_file(kept) && std::filesystem::remove(it->path(), kept)) ++removed;
  }
  return removed;
}

void MoveFileReplacing(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) {
    SyncFolderOf(to);
    return;
  }
  if (errno != EXDEV) throw IoError(to, "cannot replace it: " + SystemMessage(errno));
  // Only this copy between file systems holds the file in memory, so the default limit of 256 MiB
  // applies here and not to a plain rename.
  const FileBytes bytes = ReadFileBytes(from);
  WriteFileAtomically(
      to, std::string_view(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
  if (::unlink(from.c_str()) != 0) throw IoError(from, SystemMessage(errno));
}

void LoadLeDoubles(const unsigned char* p, std::span<double> out) {
  if constexpr (std::endian::native == std::endian::little) {
    // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (!out.empty()) std::memcpy(out.data(), p, out.size_bytes());
  } else {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = LoadLeDouble(p + 8 * i);
  }
}

void LoadLeFloatsAsDoubles(const unsigned char* p, std::span<double> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<double>(LoadLeFloat(p + 4 * i));
}

void StoreLeDoubles(unsigned char* p, std::span<const double> values) {
  if constexpr (std::endian::native == std::endian::little) {
    if (!values.empty()) std::memcpy(p, values.data(), values.size_bytes());
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) StoreLeDouble(p + 8 * i, values[i]);
  }
}

}  // namespace qv
