// tools/fuzz/recompute_all_fuzz.cpp - any bytes opened as each data format, then Recompute all
// with fuzzed panel choices, a zoom window, the statistics and the painting of every panel.
#include <algorithm>

#include "app/loader.h"
#include "fuzz_application.h"

namespace {

// The first bytes choose what the user would: the format, each panel's graph
// type, plot type and kernel (a byte of 0x80 or more keeps the default), the
// channels and the zoom window. The rest is the file.
struct Choices {
  std::uint8_t format;
  std::uint8_t graph[qv::kPanelCount];
  std::uint8_t plot[qv::kPanelCount];
  std::uint8_t kernel[qv::kPanelCount];
  std::uint8_t channels;
  std::uint8_t zoom_panel;
  std::uint8_t zoom_box[4];
};
constexpr std::size_t kChoiceBytes = sizeof(Choices);

constexpr const char* kFileNames[] = {"input.qvf", "input.qvd", "ABCDEI01.DAT", "input.txt",
                                      "input.asc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < kChoiceBytes) return 0;
  Choices c;
  std::copy(data, data + kChoiceBytes, reinterpret_cast<std::uint8_t*>(&c));
  Application& app = fuzz::FreshApplication("");
  LayOutPanels(app, fuzz::kWindowWidth, fuzz::kClientHeight, fuzz::kCaptionHeight);
  const std::string path = fuzz::InputFile(kFileNames[c.format % std::size(kFileNames)],
                                           data + kChoiceBytes, size - kChoiceBytes);
  Workspace& ws = app.ws();
  const LoadResult loaded = LoadDataFile(ws, path);
  if (!loaded.error.empty()) {
    fuzz::Require(!ws.data_loaded);
    return 0;
  }
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    const auto i = static_cast<std::size_t>(p - 1);
    if (c.graph[i] < 0x80) pn.graph_type = c.graph[i] % kGraphTypeCount;
    if (c.plot[i] < 0x80) pn.plot_type = c.plot[i] % kPlotTypeCount;
    if (c.kernel[i] < 0x80) pn.kernel = c.kernel[i] % kKernelTypeCount;
    if (ws.channel_count > 0 && (c.channels & (1u << (p - 1)))) {
      pn.c0 = (c.channels + p) % ws.channel_count + 1;
      pn.c1 = (c.channels / 3 + p) % ws.channel_count + 1;
    }
  }
  fuzz::RecomputeZoomSelectPaint(app, c.zoom_panel % 4 + 1, c.zoom_box);
  return 0;
}
