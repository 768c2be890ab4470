// io/stored_units.h - a unit source whose spike times are all held in memory.
#ifndef QUORVEX_IO_STORED_UNITS_H
#define QUORVEX_IO_STORED_UNITS_H

#include <cstdint>
#include <string>
#include <vector>

#include "io/unit_source.h"

namespace qv {

// The readers that must read every spike to list the units (Phy folders and
// unit tables) keep them, grouped by unit: choosing units again costs a copy.
class StoredUnitSource : public UnitSource {
 public:
  std::vector<double> SpikeTimes(std::size_t index) const override;

 protected:
  using UnitSource::UnitSource;
  // Adopts the grouped times: unit k owns times[offsets[k] .. offsets[k + 1]),
  // already checked with CheckUnitTimes. Fills counts, first and last spikes
  // and the rates of units_, which must hold one entry per unit.
  void Adopt(std::vector<double> times, std::vector<std::int64_t> offsets);

 private:
  std::vector<double> times_;
  std::vector<std::int64_t> offsets_;
};

}  // namespace qv

#endif  // QUORVEX_IO_STORED_UNITS_H
