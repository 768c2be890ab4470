// io/dat_file.cpp - the old .DAT recordings: a text header and spike times in 0.1 ms.
#include "io/dat_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/binary_io.h"
#include "io/text_scan.h"
#include "model/paths.h"

namespace qv {
namespace {

// Reads one .DAT recording into one channel of the workspace. ReadDatFile loads the header and no
// more times than a channel takes, chooses the channel, and only then changes the workspace.
// DatCellOfName and SameDatSet decide from file names alone whether the file continues the set of
// ws.last_native_name, which is read here but not updated. The cell letter also selects which of
// the names found by HeaderNames the channel gets.
constexpr std::size_t kHeaderLineLength = 128;
constexpr std::size_t kHeaderNameLength = 64;
constexpr int kDatSetSize = 4;

// substr throws when its start lies past the end; this gives an empty view instead, so short names
// and lines need no check.
std::string_view Clip(std::string_view s, std::size_t first, std::size_t count) {
  return first >= s.size() ? std::string_view() : s.substr(first, count);
}

// The four cell names of a "*Skat*" header; all empty without one.
std::array<std::string, kDatSetSize> HeaderNames(std::string_view header) {
  std::array<std::string, kDatSetSize> names;
  // The header is padded after its text; nothing past the padding is a name.
  header = header.substr(0, std::min(header.find('\0'), header.size()));
  LineCursor lines(header);
  std::string_view first, second;
  if (!lines.Next(first, kHeaderLineLength) || !first.starts_with("*Skat*")) return names;
  if (!lines.Next(second, kHeaderLineLength)) return names;
  std::string_view list = Clip(second, 8, std::string_view::npos);
  // A single '&' anywhere makes it the separator, and commas then belong to the names: "a,b&c"
  // gives "a,b" and "c".
  const char separator = list.find('&') != std::string_view::npos ? '&' : ',';
  for (int i = 0; i < kDatSetSize && !list.empty(); ++i) {
    const std::size_t cut = list.find(separator);
    std::string_view entry = list.substr(0, cut);
    list = cut == std::string_view::npos ? std::string_view() : list.substr(cut + 1);
    entry = entry.substr(0, kHeaderNameLength);
    // At most one blank goes from each end. An empty entry keeps its place, so "A,,C" names cells
    // 1 and 3.
    if (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    if (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    names[static_cast<std::size_t>(i)] = std::string(entry.substr(0, kChannelNameLength));
  }
  return names;
}

}  // namespace

int DatCellOfName(std::string_view file_name) {
  if (file_name.size() < 6) return 0;
  // toupper is undefined for negative values, hence the cast to unsigned char. 'k' becomes 'K' and
  // gives cell 3.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(file_name[5])));
  return letter >= 'I' && letter <= 'L' ? letter - 'I' + 1 : 0;
}

bool SameDatSet(std::string_view a, std::string_view b) {
  // The 6th character, the cell letter, is left out: "ABCDEI01.DAT" and "ABCDEJ01.DAT" are one
  // set.
  return Clip(a, 0, 5) == Clip(b, 0, 5) && Clip(a, 6, 2) == Clip(b, 6, 2);
}

void ReadDatFile(Workspace& ws, bool& loaded, std::vector<std::string>* messages) {
  loaded = false;
  const std::string& path = ws.data_file_path;
  // Only the header and the times that can be stored are read, however large
  // the file is.
  FileReader reader(path);
  const std::uint64_t file_size = reader.size();
  if (file_size < kDatHeaderBytes)
    throw IoError(path, "the file is shorter than the 1024-byte header of a .DAT file");
  const std::uint64_t stored_bytes =
      std::min<std::uint64_t>(file_size, kDatHeaderBytes + 4 * std::uint64_t{kSpikesReadLimit});
  FileBytes file;
  file.data = std::make_unique_for_overwrite<unsigned char[]>(stored_bytes);
  file.size = reader.Read(file.data.get(), stored_bytes);
  // The file may have shrunk since its size was taken. Without this second check the unsigned
  // subtraction of the header size below could wrap.
  if (file.size < kDatHeaderBytes)
    throw IoError(path, "the file is shorter than the 1024-byte header of a .DAT file");
  const std::string_view bytes(reinterpret_cast<const char*>(file.data.get()), file.size);

  const std::string name = FileNameOfPath(path);
  const int cell = DatCellOfName(name);
  int c = 1;
  if (cell != 0 && DatCellOfName(ws.last_native_name) != 0 && SameDatSet(ws.last_native_name, name))
    c = std::min(ws.channel_count + 1, kDatSetSize);

  const std::size_t stored_max = kSpikesReadLimit;
  const auto times_in_file = static_cast<std::size_t>((file_size - kDatHeaderBytes) / 4);
  // A file of 1034 bytes has 10 after the header, which makes 2 times.
  std::size_t n = (bytes.size() - kDatHeaderBytes) / 4;  // a trailing piece is no time
  if (times_in_file > stored_max) {
    if (messages)
      messages->push_back(path + ": only the first " + std::to_string(stored_max) + " of " +
                          std::to_string(times_in_file) + " spike times were read");
    n = stored_max;
  }

  // Nothing below can fail: the workspace changes only from here on.
  for (int k = 1; k <= kMaxChannels; ++k) {
    ws.channel(k).marker_count = 0;
    ws.channel(k).grayed_count = 0;
  }
  ws.channel_count = c;
  Channel& ch = ws.channel(c);
  if (cell != 0)
    ch.name = HeaderNames(bytes.substr(0, kDatHeaderBytes))[static_cast<std::size_t>(cell - 1)];
  std::span<double> times = ch.spikes.times.span(0, static_cast<std::ptrdiff_t>(n));
  const unsigned char* data = file.data.get() + kDatHeaderBytes;
  // Times are signed 32-bit counts of 0.1 ms and are stored in seconds: 12345 becomes 1.2345.
  for (std::size_t i = 0; i < n; ++i)
    times[i] = static_cast<std::int32_t>(LoadLe32(data + 4 * i)) / 10000.0;
  ch.spikes.count = static_cast<std::int32_t>(n);
  loaded = true;
  for (int p = 1; p <= kPanelCount; ++p) ws.panel(p).c0 = ws.panel(p).c1 = c;
}

}  // namespace qv
