// model/colours.cpp - default colour tables.
#include "model/colours.h"

#include <string>

#include "model/errors.h"

namespace qv {

GraphColourTable DefaultGraphColours() {
  GraphColourTable t{};
  for (auto& row : t) row.fill(kBlack);
  // The first index is a graph type code and the second a plot type code, so t[75][4] is the
  // histogram (4) of graph type 75. Pairs not set here stay black.
  for (int g : {1, 3, 7}) {  // ISI, ISI Deviation, MSI
    t[g][1] = kBlue;
    t[g][2] = kNavy;
  }
  t[30][1] = kGreen;  // SDF
  t[30][2] = kGreen;
  t[71][1] = kNavy;     // post-stimulus density
  t[73][14] = kBlue;    // precision vs. input, scatter
  t[75][4] = kPurple;   // peristimulus ISI histogram
  return t;
}

Colour MarkerColour(int index) {
  // Six distinct colours serve ten indices: 6..9 repeat 0..3, so markers 0 and 6 are both red.
  static constexpr std::array<Colour, 10> kTable = {kRed,   kGreen, kFuchsia, kYellow, kMaroon,
                                                     kBlue,  kRed,   kGreen,   kFuchsia, kYellow};
  if (index < 0 || index >= 10) throw CapacityError("marker colour index " + std::to_string(index));
  return kTable[index];
}

Colour ChannelColour(int channel) {
  static constexpr std::array<Colour, 8> kTable = {kNavy, kBlue,   kGreen, kMaroon,
                                                    kRed,  kPurple, kOlive, kBlack};
  // Channels count from 1, so 0 must be rejected before the subtraction below turns it into entry
  // -1.
  if (channel < 1 || channel > 8) throw CapacityError("channel colour " + std::to_string(channel));
  return kTable[channel - 1];
}

}  // namespace qv
