// model/colours.h - colour values (0x00BBGGRR) and the default colour tables.
#ifndef QUORVEX_MODEL_COLOURS_H
#define QUORVEX_MODEL_COLOURS_H

#include <array>
#include <cstdint>

#include "model/limits.h"

namespace qv {

// 24-bit colour with red in the lowest byte, as the desktop file stores it.
using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kRed = 0x0000FF;
inline constexpr Colour kGreen = 0x008000;
inline constexpr Colour kBlue = 0xFF0000;
inline constexpr Colour kNavy = 0x800000;
inline constexpr Colour kMaroon = 0x000080;
inline constexpr Colour kPurple = 0x800080;
inline constexpr Colour kOlive = 0x008080;
inline constexpr Colour kFuchsia = 0xFF00FF;
inline constexpr Colour kYellow = 0x00FFFF;
inline constexpr Colour kButtonFace = 0xF0F0F0;  // the desktop's usual button-face grey

using GraphColourTable = std::array<std::array<Colour, kGraphColourColumns>, kGraphColourRows>;

// All entries black, then the defaults for the graphs users see most.
GraphColourTable DefaultGraphColours();

// Marker colours by index 0..9 and channel colours by channel 1..8.
Colour MarkerColour(int index);
Colour ChannelColour(int channel);

}  // namespace qv

#endif  // QUORVEX_MODEL_COLOURS_H
