// io/native_file.cpp - the program's own spike data files (.qvf, read and written; .qvd, read).
#include "io/native_file.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "io/binary_io.h"
#include "model/errors.h"
#include "model/paths.h"
#include "model/text_format.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderBytes = 2048;
constexpr std::size_t kLineLimit = 128;
constexpr std::string_view kCountLinePrefix = "Markers";
constexpr std::string_view kCountLineStart = "Markers: ";
constexpr char kLabelFileName[] = "QV4_Mark.txt";
constexpr double kEndMark = -1.0;

// Collects the problems the reader steps over, each naming file and place.
class Warnings {
 public:
  Warnings(std::vector<std::string>* out, std::string file) : out_(out), file_(std::move(file)) {}
  void Add(const std::string& where, const std::string& what) const {
    if (out_) out_->push_back(file_ + ", " + where + ": " + what);
  }

 private:
  std::vector<std::string>* out_;
  std::string file_;
};

// Lines of a text ended by CR LF (LF or CR alone are taken as well); each line
// is cut to its first 128 characters.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, std::min(end - pos_, kLineLimit));
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++number_;
    return true;
  }
  int number() const { return number_; }  // 1-based number of the last line returned

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

std::string_view Field(std::string_view line, std::size_t first_column, std::size_t width) {
  std::size_t i = first_column - 1;
  return i >= line.size() ? std::string_view() : line.substr(i, width);
}

std::string_view TrimBlanks(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

std::string Quoted(std::string_view s) {
  std::string q(1, '"');
  q += s;
  q += '"';
  return q;
}

struct StagedChannel {
  std::string name;
  std::array<Marker, kMaxMarkers> markers{};
  int marker_count = 0;
  std::array<bool, kMaxMarkers> marker_named{};
  std::int32_t spike_count = 0;
};

// Everything a reading replaces, gathered before the workspace is touched.
struct StagedRead {
  std::array<StagedChannel, kMaxChannels> channels;
  int channel_count = 0;
  bool labels_read = false;
  std::array<std::string, kEpochLabelCount> labels;
  int label_count = 0;
};

void ReadMarkerLine(std::string_view line, int line_number, StagedRead& staged,
                    const Warnings& warnings) {
  const std::string where = "line " + std::to_string(line_number);
  auto channel = ParseNumber<int>(Field(line, 2, 2));
  auto number = ParseNumber<int>(Field(line, 5, 2));
  auto time = ParseNumber<double>(Field(line, 8, 8));
  std::string problem;
  if (!channel || *channel < 1 || *channel > kMaxChannels)
    problem = "the channel is not a number from 1 to 8";
  else if (!number || *number < 1 || *number > kMaxMarkers)
    problem = "the marker number is not a number from 1 to 10";
  else if (!time)
    problem = "the marker time is not a number";
  if (!problem.empty()) {
    warnings.Add(where, "marker line " + Quoted(line) + " skipped: " + problem);
    return;
  }
  StagedChannel& ch = staged.channels[static_cast<std::size_t>(*channel - 1)];
  ch.markers[static_cast<std::size_t>(*number - 1)].time = *time;
  ch.marker_named[static_cast<std::size_t>(*number - 1)] = true;
  ch.marker_count = std::max(ch.marker_count, *number);
}

void ReadLabelFile(const std::string& data_path, StagedRead& staged, const Warnings& warnings) {
  const std::string path = FolderOfPath(data_path) + kLabelFileName;
  std::optional<FileBytes> file;
  try {
    file = ReadFileBytesIfPresent(path, kSideFileLimit);
  } catch (const IoError& e) {
    // The labels are a side file: the data open without them.
    warnings.Add(kLabelFileName, e.reason() + "; the epoch labels are not read");
    return;
  }
  if (!file) return;  // the labels of the previous file stay in force
  staged.labels_read = true;
  LineReader lines(std::string_view(reinterpret_cast<const char*>(file->data.get()), file->size));
  std::string_view line;
  int total = 0;
  while (lines.Next(line)) {
    if (total < kEpochLabelCount) staged.labels[static_cast<std::size_t>(total)] = line;
    ++total;
  }
  staged.label_count = std::min(total, kEpochLabelCount);
  if (total > kEpochLabelCount)
    warnings.Add(kLabelFileName,
                 std::to_string(total) + " label lines; only the first 11 are used");
}

void ReadTextBlock(std::string_view block, const std::string& path, StagedRead& staged,
                   const Warnings& warnings) {
  block = block.substr(0, block.find('\0'));  // the zero padding ends the text
  LineReader lines(block);
  std::string_view line;
  std::optional<std::string_view> count_line;
  int names = 0;
  while (names < kMaxChannels && lines.Next(line)) {
    if (line.starts_with(kCountLinePrefix)) {
      count_line = line;
      break;
    }
    staged.channels[static_cast<std::size_t>(names++)].name = line.substr(0, kChannelNameLength);
  }
  if (!count_line && names == kMaxChannels && lines.Next(line) &&
      line.starts_with(kCountLinePrefix))
    count_line = line;
  if (!count_line) return;  // a file without markers and without epoch labels

  const int count_line_number = lines.number();
  auto announced = ParseNumber<int>(Field(*count_line, kCountLineStart.size() + 1, kLineLimit));
  if (!announced || *announced < 0) {
    warnings.Add(
        "line " + std::to_string(count_line_number),
        "the marker count of " + Quoted(*count_line) + " is not a number; no markers read");
    announced = 0;
  }
  for (int k = 0; k < *announced; ++k) {
    if (!lines.Next(line)) {
      warnings.Add("line " + std::to_string(count_line_number),
                   std::to_string(*announced) + " marker lines announced, the header holds " +
                       std::to_string(k));
      break;
    }
    ReadMarkerLine(line, lines.number(), staged, warnings);
  }
  for (int c = 1; c <= kMaxChannels; ++c) {
    const StagedChannel& ch = staged.channels[static_cast<std::size_t>(c - 1)];
    for (int n = 1; n <= ch.marker_count; ++n)
      if (!ch.marker_named[static_cast<std::size_t>(n - 1)])
        warnings.Add(
            "channel " + std::to_string(c),
            "marker " + std::to_string(n) + " is not in the file; it keeps its previous time");
  }
  ReadLabelFile(path, staged, warnings);
}

// What a reading fills before the workspace takes it: spike lists that then
// take the place of the workspace's lists (the lists they replace are the
// next reading's), and a piece of the file being decoded. A failed reading
// has touched nothing but these.
struct Staging {
  static constexpr std::size_t kPieceBytes = 128 * 1024;  // a multiple of both value sizes
  Staging() : piece(std::make_unique_for_overwrite<unsigned char[]>(kPieceBytes + 8)) {
    lists.reserve(kMaxChannels);
    for (int c = 0; c < kMaxChannels; ++c) lists.emplace_back(kSpikeCapacity, "spike list");
  }
  std::vector<FixedArray<double>> lists;
  std::unique_ptr<unsigned char[]> piece;
};

Staging& StagingArea() {
  thread_local Staging staging;
  return staging;
}

// The two value layouts: the end mark, and the value from which on the bits
// shifted left by one (the sign dropped) are an infinity or a NaN. The word
// filter is the part of the exponent that is all ones in the end mark, in
// infinities and in NaNs (and in values from 1 to 2): every word of a block
// is tested against it alike, which vector units do many at a time.
template <typename Bits>
struct Encoding;
template <>
struct Encoding<std::uint64_t> {
  static constexpr std::uint64_t kEndMark = 0xBFF0000000000000u;  // -1.0
  static constexpr std::uint64_t kNotFinite = 0xFFE0000000000000u;
  static constexpr std::uint32_t kWordFilter = 0x3FF00000u;
  static std::uint64_t Load(const unsigned char* p) { return LoadLe64(p); }
  static void Decode(const unsigned char* p, std::span<double> out) { LoadLeDoubles(p, out); }
};
template <>
struct Encoding<std::uint32_t> {
  static constexpr std::uint32_t kEndMark = 0xBF800000u;  // -1.0f
  static constexpr std::uint32_t kNotFinite = 0xFF000000u;
  static constexpr std::uint32_t kWordFilter = 0x3F800000u;
  static std::uint32_t Load(const unsigned char* p) { return LoadLe32(p); }
  static void Decode(const unsigned char* p, std::span<double> out) {
    LoadLeFloatsAsDoubles(p, out);
  }
};

template <typename Bits>
bool EndMarkOrNotFinite(Bits b) {
  using E = Encoding<Bits>;
  return (b == E::kEndMark) | (static_cast<Bits>(b << 1) >= E::kNotFinite);
}

// False only for a block that holds neither an end mark nor a value that is
// not finite; a block it passes gets the exact test.
template <typename Bits>
bool BlockMayEnd(const unsigned char* p, std::size_t values) {
  constexpr std::uint32_t kFilter = Encoding<Bits>::kWordFilter;
  std::uint32_t any = 0;
  const std::size_t words = values * sizeof(Bits) / 4;
  for (std::size_t k = 0; k < words; ++k)
    any |= -static_cast<std::uint32_t>((LoadLe32(p + 4 * k) & kFilter) == kFilter);
  return any != 0;
}

// The index of the first end mark or non-finite value from index i on, or
// `stop` when there is none before it.
template <typename Bits>
std::size_t FindEndMarkOrNotFinite(const unsigned char* data, std::size_t i, std::size_t stop) {
  using E = Encoding<Bits>;
  constexpr std::size_t kBlock = 64;
  for (; i + kBlock <= stop; i += kBlock) {
    const unsigned char* block = data + i * sizeof(Bits);
    if (!BlockMayEnd<Bits>(block, kBlock)) continue;
    for (std::size_t k = 0; k < kBlock; ++k)
      if (EndMarkOrNotFinite(E::Load(block + k * sizeof(Bits)))) return i + k;
  }
  for (; i < stop; ++i)
    if (EndMarkOrNotFinite(E::Load(data + i * sizeof(Bits)))) return i;
  return stop;
}

// Splits the data block at its end marks into the staging lists. A channel
// stops at 131071 times: when the next value is its end mark the channel is
// complete and reading goes on; otherwise the file holds more than a channel
// can take and reading ends there, without counting that channel.
template <typename Bits>
class DataBlockSplitter {
 public:
  DataBlockSplitter(StagedRead& staged, const std::string& path, const Warnings& warnings,
                    std::uint64_t begin)
      : staged_(staged), path_(path), warnings_(warnings), offset_(begin) {}

  int channel() const { return c_; }  // 0-based, kMaxChannels once all are filled
  std::int32_t count() const { return staged_.channels[static_cast<std::size_t>(c_)].spike_count; }

  // Takes the next n values, at p. When `in_place`, p is the current
  // channel's list at its count, and values after an end mark are moved to
  // the start of the next channel's list. False once no more are wanted.
  bool Feed(unsigned char* p, std::size_t n, bool in_place) {
    using E = Encoding<Bits>;
    std::vector<FixedArray<double>>& lists = StagingArea().lists;
    std::size_t i = 0;
    while (i < n && c_ < kMaxChannels) {
      StagedChannel& ch = staged_.channels[static_cast<std::size_t>(c_)];
      const auto count = static_cast<std::size_t>(ch.spike_count);
      const std::size_t stop = std::min(n, i + (kSpikesReadLimit - count));
      const std::size_t j = FindEndMarkOrNotFinite<Bits>(p, i, stop);
      if (!in_place)
        E::Decode(p + i * sizeof(Bits), lists[static_cast<std::size_t>(c_)].span(count, j - i));
      ch.spike_count += static_cast<std::int32_t>(j - i);
      i = j;
      if (i == n) break;
      if (E::Load(p + i * sizeof(Bits)) == E::kEndMark) {
        ++i;
        if (++c_ < kMaxChannels && in_place && i < n) {
          offset_ += i * sizeof(Bits);
          n -= i;
          auto* next = reinterpret_cast<unsigned char*>(
              lists[static_cast<std::size_t>(c_)].span(0, n).data());
          std::memmove(next, p + i * sizeof(Bits), n * sizeof(Bits));
          p = next;
          i = 0;
        }
        continue;
      }
      if (static_cast<std::size_t>(ch.spike_count) == kSpikesReadLimit) {
        warnings_.Add("byte " + Offset(i),
                      "channel " + std::to_string(c_ + 1) + " holds more than " +
                          std::to_string(kSpikesReadLimit) + " spike times; reading stopped there");
        stopped_ = true;
        return false;
      }
      throw IoError(path_, "the value at byte " + Offset(i) + " is not a finite number");
    }
    offset_ += i * sizeof(Bits);
    return c_ < kMaxChannels;
  }

  // The channel count, and a report of data after channel 8.
  void Finish(std::uint64_t file_size) {
    staged_.channel_count = c_;
    const std::uint64_t rest = file_size > offset_ ? (file_size - offset_) / sizeof(Bits) : 0;
    if (c_ == kMaxChannels && !stopped_ && rest > 0)
      warnings_.Add("byte " + Offset(0), "the data go on after the end mark of channel 8; " +
                                             std::to_string(rest) + " values ignored");
  }

 private:
  std::string Offset(std::size_t i) const { return std::to_string(offset_ + i * sizeof(Bits)); }

  StagedRead& staged_;
  const std::string& path_;
  const Warnings& warnings_;
  std::uint64_t offset_;  // byte offset in the file of the values being fed
  int c_ = 0;             // 0-based channel being filled
  bool stopped_ = false;
};

// Reads the values from the current position of `file` to its end. Where the
// file's doubles are the machine's, they are read straight into the staging
// list of the channel they continue and checked there while in the cache,
// which keeps a reading close to the speed of copying the file; only the
// values after an end mark are moved once. Otherwise the file is decoded
// from a piece at a time.
template <typename Bits>
void ReadDataBlock(FileReader& file, std::uint64_t begin, const std::string& path,
                   StagedRead& staged, const Warnings& warnings) {
  DataBlockSplitter<Bits> splitter(staged, path, warnings, begin);
  constexpr bool kInPlace =
      sizeof(Bits) == sizeof(double) && std::endian::native == std::endian::little;
  if constexpr (kInPlace) {
    constexpr std::size_t kPieceValues = Staging::kPieceBytes / sizeof(Bits);
    while (splitter.channel() < kMaxChannels) {
      const auto count = static_cast<std::size_t>(splitter.count());
      // One value more than a channel keeps: its end mark, or the sign of an overflow.
      const std::size_t want = std::min(kPieceValues, kSpikesReadLimit + 1 - count);
      std::span<double> room =
          StagingArea().lists[static_cast<std::size_t>(splitter.channel())].span(count, want);
      auto* bytes = reinterpret_cast<unsigned char*>(room.data());
      const std::size_t got = file.Read(bytes, room.size_bytes());
      if (!splitter.Feed(bytes, got / sizeof(Bits), true) || got < room.size_bytes()) break;
    }
  } else {
    unsigned char* piece = StagingArea().piece.get();
    std::size_t carried = 0;  // bytes of a value cut by the end of the last piece
    for (;;) {
      const std::size_t got = file.Read(piece + carried, Staging::kPieceBytes);
      const std::size_t bytes = carried + got;
      const std::size_t values = bytes / sizeof(Bits);
      if (!splitter.Feed(piece, values, false) || got == 0) break;
      carried = bytes - values * sizeof(Bits);
      std::memmove(piece, piece + values * sizeof(Bits), carried);
    }
  }
  splitter.Finish(file.size());
}

void Commit(const StagedRead& staged, Workspace& ws) {
  std::vector<FixedArray<double>>& lists = StagingArea().lists;
  for (int c = 1; c <= kMaxChannels; ++c) {
    const StagedChannel& from = staged.channels[static_cast<std::size_t>(c - 1)];
    Channel& ch = ws.channel(c);
    ch.name = from.name;
    ch.markers = from.markers;
    ch.marker_count = from.marker_count;
    ch.grayed_count = 0;
    std::swap(ch.spikes.times, lists[static_cast<std::size_t>(c - 1)]);
    ch.spikes.count = from.spike_count;
  }
  ws.channel_count = staged.channel_count;
  if (staged.labels_read) {
    ws.epoch_labels = staged.labels;
    ws.epoch_label_count = staged.label_count;
  }
}

}  // namespace

void ReadNativeFile(Workspace& ws, bool& loaded, std::vector<std::string>* warnings) {
  loaded = false;
  const std::string path = ws.data_file_path;
  const Warnings report(warnings, FileNameOfPath(path));
  const bool qvf = UpperExtensionOfPath(path).substr(0, 3) == "QVF";

  FileReader file(path);
  StagedRead staged;
  // Marker slots that the file does not name keep their times.
  for (int c = 1; c <= kMaxChannels; ++c)
    staged.channels[static_cast<std::size_t>(c - 1)].markers = ws.channel(c).markers;

  if (qvf) {
    char header[kHeaderBytes];
    const std::size_t got = file.Read(reinterpret_cast<unsigned char*>(header), kHeaderBytes);
    if (got < kHeaderBytes)
      throw IoError(path, "the file is " + std::to_string(got) +
                              " bytes long, shorter than its 2048-byte header");
    ReadTextBlock(std::string_view(header, kHeaderBytes), path, staged, report);
    ReadDataBlock<std::uint64_t>(file, kHeaderBytes, path, staged, report);
  } else {
    ReadDataBlock<std::uint32_t>(file, 0, path, staged, report);
  }
  Commit(staged, ws);
  loaded = true;
}

std::string NativeOutputPath(std::string_view data_file_path) {
  std::string name = FileNameOfPath(data_file_path);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string(data_file_path) + ".qvf";
  return FolderOfPath(data_file_path) + name.substr(0, dot + 1) + "qvf";
}

std::string WriteNativeFile(const Workspace& ws) {
  const std::string path = NativeOutputPath(ws.data_file_path);
  WriteNativeFileTo(ws, path);
  return path;
}

void WriteNativeFileTo(const Workspace& ws, const std::string& path) {
  std::string out;
  int markers = 0;
  for (int c = 1; c <= kMaxChannels; ++c) {
    out += std::string_view(ws.channel(c).name).substr(0, kChannelNameLength);
    out += "\r\n";
    markers += ws.channel(c).marker_count;
  }
  out += kCountLineStart;
  out += std::to_string(markers);
  out += "\r\n";
  for (int c = 1; c <= kMaxChannels; ++c) {
    const Channel& ch = ws.channel(c);
    for (int n = 1; n <= ch.marker_count; ++n) {
      out += '[';
      out += FormatFixed(c, 0, 2);
      out += ',';
      out += FormatFixed(n, 0, 2);
      out += ']';
      out += FormatFixed(ch.marker(n).time, 2, 8);
      out += "\r\n";
    }
  }
  // Never let the text run into the data block.
  if (out.size() > kHeaderBytes)
    throw IoError(path, "the channel names and markers take " + std::to_string(out.size()) +
                            " bytes, more than the 2048 bytes of the header");

  std::size_t values = 0;
  for (int c = 1; c <= ws.channel_count; ++c)
    values += static_cast<std::size_t>(ws.channel(c).spikes.count) + 1;
  out.resize(kHeaderBytes + 8 * values, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data()) + kHeaderBytes;
  for (int c = 1; c <= ws.channel_count; ++c) {
    std::span<const double> times = ws.channel(c).spikes.view();
    StoreLeDoubles(p, times);
    p += times.size_bytes();
    StoreLeDouble(p, kEndMark);
    p += 8;
  }
  WriteFileAtomically(path, out);
}

}  // namespace qv
