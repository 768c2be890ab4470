// io/ddf_file.cpp - DASYLab voltage-trace files (.ddf) that lie beside a native data file.
#include "io/ddf_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "io/binary_io.h"
#include "io/text_scan.h"
#include "model/paths.h"

namespace qv {
namespace {

// Finds the voltage trace that belongs to a data file, checks its header and keeps it open in
// ws.ddf so that samples can be read on demand. FindDdfFile closes the current trace, takes the
// first existing path from DdfCandidates and lets ReadHeaderBytes pass growing prefixes to
// ParseDdfHeader until the header is decided. The workspace receives the new file only after all
// checks have passed, so a refused file leaves no trace open.
constexpr std::size_t kFirstChunk = 1 << 16;
constexpr int kDataGap = 33;  // bytes between the end of the header and the samples
// Also keeps the count within an int. The refusal text in FindDdfFile spells out 255 and must
// change along with it.
constexpr std::int64_t kMaxDdfChannels = 255;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The open voltage-trace file, read one sample at a time.
class DdfFile final : public VoltageFile {
 public:
  DdfFile(std::string path, FilePtr file, std::int64_t size)
      : path_(std::move(path)), file_(std::move(file)), size_(size) {}
  std::int64_t size() const override { return size_; }
  // Each call moves the shared file position, so two threads must not read through one object at
  // once. The bound is written as size_ - 4 so that a huge offset cannot overflow; in a file of
  // 100 bytes the last valid offset is 96.
  float ReadFloat(std::int64_t offset) override {
    unsigned char b[4];
    if (offset < 0 || offset > size_ - 4 ||
        std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(b, 1, 4, file_.get()) != 4)
      throw IoError(path_, "cannot read the voltage sample at byte " + std::to_string(offset));
    return LoadLeFloat(b);
  }

 private:
  std::string path_;
  FilePtr file_;
  std::int64_t size_;
};

std::string WithDdfExtension(std::string_view path) {
  const std::string name = FileNameOfPath(path);
  const std::size_t dot = name.rfind('.');
  // The dot is searched in the file name only, so "a.b/rec" becomes "a.b/rec.DDF" and not "a.DDF".
  const std::size_t cut = dot == std::string::npos ? path.size() : path.size() - name.size() + dot;
  return std::string(path.substr(0, cut)) + ".DDF";
}

// The header lines "SAMPLE..." and "DATA CHANNELS..." carry their value after "=".
bool ValueAfterEquals(std::string_view line, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  value = line.substr(eq + 1);
  return true;
}

// Reads chunks until the header is decided or the file ends.
std::string ReadHeaderBytes(std::FILE* f, const std::string& path, DdfHeader& header) {
  std::string bytes;
  std::size_t want = kFirstChunk;
  for (;;) {
    const std::size_t have = bytes.size();
    // Grown to make room for the new piece and cut back below to what arrived. The earlier bytes
    // stay, and the parser starts again from byte 0 with 65536 bytes, then 131072, and so on.
    bytes.resize(want);
    const std::size_t got = std::fread(bytes.data() + have, 1, want - have, f);
    bytes.resize(have + got);
    if (std::ferror(f)) throw IoError(path, std::strerror(errno ? errno : EIO));
    // A short read without an error is the end of the file. The parser then no longer sets
    // kIncomplete for want of bytes, which is what ends this loop.
    const bool complete = got < want - have;
    header = ParseDdfHeader(bytes, complete);
    if (header.status != DdfHeader::Status::kIncomplete) return bytes;
    want *= 2;
  }
}

}  // namespace

// The order matters, because FindDdfFile takes the first candidate that is a regular file. The two
// DasyLab folders are left out when no absolute path can be formed.
std::vector<std::string> DdfCandidates(std::string_view data_file_path) {
  std::vector<std::string> out;
  const std::string beside = WithDdfExtension(data_file_path);
  out.push_back(beside);
  std::error_code ec;
  const std::string absolute =
      std::filesystem::absolute(std::filesystem::path(beside), ec).string();
  if (!ec) {
    // "/top/rest..." -> "rest..." (a file right below the root has no top-level folder)
    std::string_view p(absolute);
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    const std::size_t slash = p.find('/');
    if (slash != std::string_view::npos) {
      const std::string rest(p.substr(slash + 1));
      out.push_back("/DasyLab DDF/" + rest);
      out.push_back("/DasyLab Data/" + rest);
    }
  }
  const std::string name = FileNameOfPath(data_file_path);
  // Cuts by length and not at the dot: "ABCDEFGH.001" gives "ABCDEFGH.00.DDF".
  out.push_back(FolderOfPath(data_file_path) + name.substr(0, 11) + ".DDF");
  return out;
}

DdfHeader ParseDdfHeader(std::string_view bytes, bool complete) {
  DdfHeader h;
  using Status = DdfHeader::Status;
  LineCursor lines(bytes);
  std::string_view line;
  if (!lines.Next(line)) {
    h.status = complete ? Status::kNotDdf : Status::kIncomplete;
    return h;
  }
  // The first line of a prefix may go on in the bytes that follow.
  const bool open_end = !lines.terminated() && !complete;
  // An unfinished first line "DT" may still become "DTDF", so more bytes are asked for, while "DX"
  // is turned down at once.
  if (open_end ? !std::string_view("DTDF").starts_with(line) : line != "DTDF") return h;
  if (open_end) {
    h.status = Status::kIncomplete;
    return h;
  }
  bool decided = true;
  // Only a line closed by its line end is whole; the last line of a prefix may go on.
  auto whole = [&] { return complete || lines.terminated(); };
  bool sample_seen = false, channels_seen = false;
  // DATA CHANNELS counts only after a SAMPLE line, and only the first of each is used; one with an
  // unusable value is not made good by a later line. A line that may be cut short is not
  // evaluated, since "100" could be the start of "1000".
  while (!channels_seen && lines.Next(line)) {
    if (!whole()) {
      decided = false;
      break;
    }
    std::string_view value;
    if (!sample_seen && line.starts_with("SAMPLE")) {
      sample_seen = true;
      double rate = 0.0;
      if (ValueAfterEquals(line, value) && ParseDecimal(value, rate) && rate > 0.0) {
        h.rate_found = true;
        h.rate = rate;
      }
    } else if (sample_seen && line.starts_with("DATA CHANNELS")) {
      channels_seen = true;
      std::int64_t n = 0;
      if (ValueAfterEquals(line, value) && ParseWhole(value, n) && n > 0) {
        h.channels_found = true;
        h.channels = n;
      }
    }
  }
  if (!channels_seen && !complete) decided = false;

  // The samples follow 33 bytes after the first "A", 0x12 pair; an "A" always
  // takes the byte after it along, so "AA", 0x12 is no pair.
  const std::size_t n = bytes.size();
  // The search starts at the first byte again, independently of the lines read above.
  std::size_t i = 0;
  bool pair = false;
  while (i < n) {
    if (bytes[i] != 'A') {
      ++i;
      continue;
    }
    // An "A" at the very end has no partner yet. pair stays false, so a prefix is reported as
    // incomplete and parsed again with more bytes.
    if (i + 1 >= n) {
      i = n;
      break;
    }
    const char next = bytes[i + 1];
    i += 2;
    if (next == '\x12') {
      pair = true;
      break;
    }
  }
  if (!pair && !complete) decided = false;
  // i already stands behind the pair: with the pair at bytes 500 and 501 the samples start at 502
  // + 33 = 535. Without a pair in a complete file the offset lies past its end, where ReadFloat
  // throws.
  h.data_offset = static_cast<std::int64_t>(pair ? i : n) + kDataGap;
  h.status = decided ? Status::kComplete : Status::kIncomplete;
  return h;
}

bool FindDdfFile(Workspace& ws, std::vector<std::string>* messages) {
  CloseDdfFile(ws);
  std::string path;
  std::error_code ec;
  for (const std::string& candidate : DdfCandidates(ws.data_file_path)) {
    // An error while looking at a candidate counts as absent, and the search goes on with the next
    // one.
    if (std::filesystem::is_regular_file(candidate, ec)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) return false;
  // Only a file that starts like a trace but cannot be used gets a message; a missing file or a
  // different format returns false silently.
  auto refuse = [&](const std::string& why) {
    if (messages) messages->push_back(path + ": " + why);
    return false;
  };

  FilePtr f(OpenRegularFile(path));
  if (!f) throw IoError(path, std::strerror(errno));
  DdfHeader header;
  ReadHeaderBytes(f.get(), path, header);
  if (header.status == DdfHeader::Status::kNotDdf) return false;
  if (!header.rate_found) return refuse("no SAMPLE line with a sampling rate above 0");
  if (header.channels_found && header.channels > kMaxDdfChannels)
    return refuse("DATA CHANNELS gives " + std::to_string(header.channels) +
                  " channels, more than 255");
  if (std::fseek(f.get(), 0, SEEK_END) != 0) throw IoError(path, std::strerror(errno));
  // Taken before the file is moved into the DdfFile, which checks every offset against this size.
  const long size = std::ftell(f.get());
  if (size < 0) throw IoError(path, std::strerror(errno));

  DdfState& ddf = ws.ddf;
  ddf.file = std::make_unique<DdfFile>(path, std::move(f), static_cast<std::int64_t>(size));
  ddf.path = path;
  // The parser accepts only rates above 0, so there is no division by zero; 2000 samples per
  // second give 0.0005 s.
  ddf.sample_interval = 1.0 / header.rate;
  // Without a usable DATA CHANNELS line the file is taken as one channel.
  ddf.channels = header.channels_found ? static_cast<int>(header.channels) : 1;
  ddf.data_offset = header.data_offset;
  ws.ddf_open = true;
  return true;
}

void CloseDdfFile(Workspace& ws) {
  // Interval, channel count and data offset keep their old values, so check ws.ddf_open before
  // using them.
  ws.ddf.file.reset();
  ws.ddf.path.clear();
  ws.ddf_open = false;
}

}  // namespace qv
