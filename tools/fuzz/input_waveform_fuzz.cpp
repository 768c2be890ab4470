// tools/fuzz/input_waveform_fuzz.cpp - the input-waveform reader on arbitrary text.
#include <cmath>

#include "fuzz_support.h"
#include "io/input_waveform.h"

// Gives the whole input to the waveform reader as a file. A refusal must keep the planted x_count
// and leave a message; a success must give panel 1 a bounded, finite series and a positive step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  Workspace& ws = fuzz::SharedWorkspace();
  // Planted for every input, since the workspace keeps earlier results.
  ws.panel(1).x_count = 2;
  const std::string path = fuzz::InputFile("input.INW", data, size);
  std::vector<std::string> messages;
  const bool loaded = ReadInputWaveform(ws, path, &messages);
  fuzz::Require(loaded == ws.inw_loaded);
  if (!loaded) {
    fuzz::Require(ws.panel(1).x_count == 2 && !messages.empty());
    return 0;
  }
  const Panel& p = ws.panel(1);
  fuzz::Require(p.x_count >= 1 && static_cast<std::size_t>(p.x_count) <= kSeriesCapacity);
  fuzz::Require(ws.inw_dt > 0.0 && std::isfinite(ws.inw_dt));
  for (double v : p.x.span(0, p.x_count)) fuzz::Require(std::isfinite(v));
  return 0;
}
