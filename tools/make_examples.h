// tools/make_examples.h - shared pieces of the example-data generator.
#ifndef QUORVEX_TOOLS_MAKE_EXAMPLES_H
#define QUORVEX_TOOLS_MAKE_EXAMPLES_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qv::examples {

// Random draws that every standard library and machine reproduces bit for
// bit: std::mt19937's output sequence is fixed by the language, and all that
// is built on it here is integer arithmetic (the standard distributions are
// free to differ between libraries).
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : engine_(seed) {}
  // A uniform integer in lo..hi (hi - lo < 2^32), without modulo bias.
  std::int64_t Between(std::int64_t lo, std::int64_t hi);
  // The sum of n uniform integers in 0..span: a bell-shaped spread around
  // n * span / 2, for irregular intervals with a soft peak.
  std::int64_t Bell(int n, std::int64_t span);

 private:
  std::mt19937 engine_;
};

// Spike times are whole numbers of ticks of 0.1 ms, the sample interval of a
// recording digitised at 10 kHz; the conversion to seconds is one correctly
// rounded division.
inline constexpr std::int64_t kTicksPerSecond = 10000;
inline double Seconds(std::int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

// Sorts the ticks and drops every spike closer than `refractory` ticks to
// the one kept before it, so that the times are strictly ascending.
void SortWithRefractory(std::vector<std::int64_t>& ticks, std::int64_t refractory);

// The example files; each takes the folder path ending in "/".
void WriteBurstingExample(const std::string& folder);
void WriteTonicExample(const std::string& folder);
// Spike-sorted sessions: an NWB file, a Phy folder and two unit tables.
void WriteNwbExample(const std::string& folder);
void WritePhyExample(const std::string& folder);
void WriteUnitTableExamples(const std::string& folder);

}  // namespace qv::examples

#endif  // QUORVEX_TOOLS_MAKE_EXAMPLES_H
