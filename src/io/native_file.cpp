// io/native_file.cpp - the program's own spike data files (.qvf, read and written; .qvd, read).
#include "io/native_file.h"

#include <charconv>
#include <cmath>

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
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

struct StagedChannel {
  std::string name;
  std::array<Marker, kMaxMarkers> markers{};
  int marker_count = 0;
  std::array<bool, kMaxMarkers> marker_named{};
  std::size_t first_value = 0;  // index into the data block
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

enum class ValueKind { kDouble, kSingle };

struct ValueLayout {
  ValueKind kind;
  std::size_t width;
  std::size_t begin;  // byte offset of the data block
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
  std::optional<FileBytes> file = ReadFileBytesIfPresent(path);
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
    warnings.Add(kLabelFileName, std::to_string(total) + " label lines; only the first 11 are used");
}

void ReadTextBlock(const FileBytes& file, const std::string& path, StagedRead& staged,
                   const Warnings& warnings) {
  std::string_view block(reinterpret_cast<const char*>(file.data.get()), kHeaderBytes);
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
  if (!count_line && names == kMaxChannels && lines.Next(line) && line.starts_with(kCountLinePrefix))
    count_line = line;
  if (!count_line) return;  // a file without markers and without epoch labels

  const int count_line_number = lines.number();
  auto announced = ParseNumber<int>(Field(*count_line, kCountLineStart.size() + 1, kLineLimit));
  if (!announced || *announced < 0) {
    warnings.Add("line " + std::to_string(count_line_number),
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
        warnings.Add("channel " + std::to_string(c),
                     "marker " + std::to_string(n) + " is not in the file; it keeps its previous time");
  }
  ReadLabelFile(path, staged, warnings);
}

std::uint64_t ValueBits(const unsigned char* p, ValueKind kind) {
  return kind == ValueKind::kDouble ? LoadLe64(p) : LoadLe32(p);
}

bool IsFinite(std::uint64_t bits, ValueKind kind) {
  return kind == ValueKind::kDouble ? (bits & 0x7FF0000000000000u) != 0x7FF0000000000000u
                                    : (bits & 0x7F800000u) != 0x7F800000u;
}

// Splits the data block at its end marks into channels. A channel stops at
// 131071 times: when the next value is its end mark the channel is complete
// and reading goes on; otherwise the file holds more than a channel can take
// and reading ends there, without counting that channel.
void ScanDataBlock(const FileBytes& file, const ValueLayout& layout, const std::string& path,
                   StagedRead& staged, const Warnings& warnings) {
  const std::uint64_t end_mark = layout.kind == ValueKind::kDouble
                                     ? DoubleBits(kEndMark)
                                     : FloatBits(static_cast<float>(kEndMark));
  const unsigned char* data = file.data.get() + layout.begin;
  const std::size_t n = (file.size - layout.begin) / layout.width;
  const auto limit = static_cast<std::int32_t>(kSpikesReadLimit);
  auto offset = [&](std::size_t i) { return std::to_string(layout.begin + i * layout.width); };

  int c = 0;  // 0-based channel being filled
  std::size_t i = 0;
  while (i < n && c < kMaxChannels) {
    StagedChannel& ch = staged.channels[static_cast<std::size_t>(c)];
    const std::uint64_t bits = ValueBits(data + i * layout.width, layout.kind);
    if (bits == end_mark) {
      ++i;
      if (++c < kMaxChannels) staged.channels[static_cast<std::size_t>(c)].first_value = i;
      continue;
    }
    if (ch.spike_count == limit) {
      warnings.Add("byte " + offset(i),
                   "channel " + std::to_string(c + 1) + " holds more than " +
                       std::to_string(limit) + " spike times; reading stopped there");
      break;
    }
    if (!IsFinite(bits, layout.kind))
      throw IoError(path, "the value at byte " + offset(i) + " is not a finite number");
    ++ch.spike_count;
    ++i;
  }
  staged.channel_count = c;
  if (c == kMaxChannels && i < n)
    warnings.Add("byte " + offset(i), "the data go on after the end mark of channel 8; " +
                                          std::to_string(n - i) + " values ignored");
}

void Commit(const StagedRead& staged, const FileBytes& file, const ValueLayout& layout,
            Workspace& ws) {
  for (int c = 1; c <= kMaxChannels; ++c) {
    const StagedChannel& from = staged.channels[static_cast<std::size_t>(c - 1)];
    Channel& ch = ws.channel(c);
    ch.name = from.name;
    ch.markers = from.markers;
    ch.marker_count = from.marker_count;
    ch.grayed_count = 0;
    std::span<double> times = ch.spikes.times.span(0, from.spike_count);
    const unsigned char* p = file.data.get() + layout.begin + from.first_value * layout.width;
    if (layout.kind == ValueKind::kDouble)
      LoadLeDoubles(p, times);
    else
      LoadLeFloatsAsDoubles(p, times);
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

  FileBytes file = ReadFileBytes(path);
  StagedRead staged;
  // Marker slots that the file does not name keep their times.
  for (int c = 1; c <= kMaxChannels; ++c)
    staged.channels[static_cast<std::size_t>(c - 1)].markers = ws.channel(c).markers;

  ValueLayout layout{ValueKind::kSingle, 4, 0};
  if (qvf) {
    if (file.size < kHeaderBytes)
      throw IoError(path, "the file is " + std::to_string(file.size) +
                              " bytes long, shorter than its 2048-byte header");
    layout = {ValueKind::kDouble, 8, kHeaderBytes};
    ReadTextBlock(file, path, staged, report);
  }
  ScanDataBlock(file, layout, path, staged, report);
  Commit(staged, file, layout, ws);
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
  return path;
}

}  // namespace qv
