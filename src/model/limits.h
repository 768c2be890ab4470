// model/limits.h - the fixed capacities of the in-memory state.
#ifndef QUORVEX_MODEL_LIMITS_H
#define QUORVEX_MODEL_LIMITS_H

#include <cstddef>

namespace qv {

inline constexpr int kMaxChannels = 8;
inline constexpr int kPanelCount = 8;
inline constexpr std::size_t kSpikeCapacity = 131072;       // entries of a spike list
inline constexpr std::size_t kSpikesReadLimit = 131071;     // times a reader stores per channel
inline constexpr std::size_t kTrialCapacity = 131072;       // trial numbers per channel
inline constexpr std::size_t kSeriesCapacity = 393216;      // points of X, Y, masked Y, scratch
inline constexpr int kMaxMarkers = 10;
inline constexpr int kMaxGrayedSections = 255;              // count is one byte
inline constexpr int kGrayedStorage = 256;
inline constexpr std::size_t kChannelNameLength = 48;
inline constexpr int kEpochLabelCount = 11;
inline constexpr std::size_t kEpochLabelLength = 128;
inline constexpr int kRecentFileCount = 9;
inline constexpr int kColourMapSize = 768;                  // colour map is 768 x 768 cells
inline constexpr int kSpectrogramRows = 288;
inline constexpr int kSpectrogramColumns = 2048;
inline constexpr int kGraphTypeCount = 77;                  // codes 0..76
inline constexpr int kGraphColourRows = 80;                 // colour table rows: graph types 0..79
inline constexpr int kGraphColourColumns = 15;              // plot types 0..14
inline constexpr int kPlotTypeCount = 16;
inline constexpr int kKernelTypeCount = 15;
// No screen is wider or higher: windows, panels and pictures stay within it.
inline constexpr int kMaxPictureSide = 16384;

}  // namespace qv

#endif  // QUORVEX_MODEL_LIMITS_H
