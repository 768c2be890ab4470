// model/ddf_state.cpp - the sample layout of an open voltage-trace file.
#include "model/ddf_state.h"

#include <algorithm>
#include <cmath>

#include "model/errors.h"

namespace qv {

std::int64_t DdfSampleOffset(const DdfState& ddf, int channel, double x) {
  if (!(ddf.sample_interval > 0.0) || ddf.block_size <= 0)
    throw ComputationError("the voltage trace has no sample interval or block size");
  if (!(x >= 0.0) || !std::isfinite(x)) return -1;
  const double dt = ddf.sample_interval;
  const double block_span = ddf.block_size * dt / 4.0;  // seconds held by one block
  const double e = std::floor(x / block_span);
  // Rounding can put a time just below a block boundary one sample past the
  // block's end, into its trailer; it belongs to the block's last sample.
  const double per_block = std::floor(ddf.block_size / 4.0);
  const double k = std::clamp(std::floor((x - e * block_span) / dt), 0.0, per_block - 1.0);
  const double stride = static_cast<double>(ddf.block_size) + ddf.trailer_size;
  const double offset = static_cast<double>(ddf.data_offset) +
                        stride * (static_cast<double>(ddf.channels) * e + channel - 1) + 4.0 * k;
  // Doubles are exact up to 2^53, far beyond any file; the bound keeps the
  // conversion defined for absurd times.
  if (!(offset >= 0.0) || offset > 9.0e15) return -1;
  return static_cast<std::int64_t>(offset);
}

VoltageSample ReadVoltageSample(DdfState& ddf, int channel, double x) {
  if (!ddf.file) throw IoError(ddf.path, "no voltage-trace file is open");
  const std::int64_t offset = DdfSampleOffset(ddf, channel, x);
  if (offset < 0 || offset >= ddf.file->size() - 4) return {0.0f, true};
  return {ddf.file->ReadFloat(offset), false};
}

}  // namespace qv
