// tools/fuzz/ddf_header_fuzz.cpp - the DDF header on arbitrary bytes, read whole, in
// pieces and through the lookup, then a few samples through the open file.
#include <string_view>

#include "fuzz_support.h"
#include "io/ddf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using Status = DdfHeader::Status;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // A prefix either asks for more bytes or says what the whole file says.
  const DdfHeader whole = ParseDdfHeader(bytes, true);
  fuzz::Require(whole.status != Status::kIncomplete);
  const std::size_t cut = size > 0 ? data[0] * size / 256 : 0;
  const DdfHeader part = ParseDdfHeader(bytes.substr(0, cut), false);
  if (part.status != Status::kIncomplete) {
    fuzz::Require(part.status == whole.status);
    if (whole.status == Status::kComplete)
      fuzz::Require(part.rate_found == whole.rate_found && part.rate == whole.rate &&
                    part.channels_found == whole.channels_found &&
                    part.channels == whole.channels && part.data_offset == whole.data_offset);
  }

  Workspace& ws = fuzz::SharedWorkspace();
  const std::string path = fuzz::InputFile("cell.DDF", data, size);
  ws.data_file_path = path.substr(0, path.size() - 3) + "qvf";
  std::vector<std::string> messages;
  if (FindDdfFile(ws, &messages)) {
    fuzz::Require(ws.ddf.sample_interval > 0.0 && ws.ddf.channels >= 1 && ws.ddf.channels <= 255);
    for (int c = 1; c <= 3; ++c)
      for (double x : {0.0, 0.001, 0.5, 3.0, 1.0e9}) ReadVoltageSample(ws.ddf, c, x);
  }
  CloseDdfFile(ws);
  return 0;
}
