// model/ddf_state.h - the open voltage-trace file of the data file and where its samples lie.
#ifndef QUORVEX_MODEL_DDF_STATE_H
#define QUORVEX_MODEL_DDF_STATE_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

// Byte access to an open voltage-trace file. The readers in io/ implement it,
// so that the density analyses can read samples without knowing about files.
class VoltageFile {
 public:
  virtual ~VoltageFile() = default;
  virtual std::int64_t size() const = 0;
  // The little-endian 32-bit float at `offset` (0 <= offset <= size - 4);
  // throws IoError when the file cannot be read there.
  virtual float ReadFloat(std::int64_t offset) = 0;
};

// Block sizes in bytes that a voltage trace may have been written with; the
// trace reader steps through them when a sample shows the size is wrong.
inline constexpr std::array<int, 18> kDdfBlockSizes = {32,   50,   64,   100,  128,  200,
                                                       256,  500,  512,  1000, 1024, 2000,
                                                       2048, 4000, 4096, 5000, 8192, 10000};

struct DdfState {
  std::unique_ptr<VoltageFile> file;  // set while ws.ddf_open
  std::string path;
  double sample_interval = 0.0;  // seconds
  int channels = 1;              // 1..255
  std::int64_t data_offset = 0;  // bytes from the start of the file
  // The block layout outlives one file: a size found for one file is the
  // first guess for the next.
  int block_position = 8;  // 1-based position of block_size in kDdfBlockSizes
  int block_size = 200;
  int trailer_size = 20;
};

// Byte offset of the sample of channel c (1-based) at time x seconds. Samples
// lie in blocks of block_size bytes, each followed by a trailer; the blocks of
// the channels alternate. Returns -1 for a time before 0 or one so far away
// that its offset does not fit into 63 bits.
std::int64_t DdfSampleOffset(const DdfState& ddf, int channel, double x);

struct VoltageSample {
  float value = 0.0f;
  bool end_of_file = false;
};

// The sample of channel c at time x, read through the open file. A sample whose
// offset reaches size - 4 (or that lies outside the file) is not read: the
// value is 0 and end_of_file is set. Throws IoError when no file is open.
VoltageSample ReadVoltageSample(DdfState& ddf, int channel, double x);

}  // namespace qv

#endif  // QUORVEX_MODEL_DDF_STATE_H
