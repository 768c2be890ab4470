// tests/render/png_pictures_test.cpp - representative panels as PNG pictures, read back.
//
// With QV_RENDER_PNG_DIR set, the pictures are also written to that folder
// (yn.png, histogram.png, ...) so that they can be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "render/draw_panel.h"
#include "render/png_image.h"
#include "render/return_map_3d.h"
#include "render_fixture.h"

namespace qv {
namespace {

// Reads four bytes, most significant first: 00 00 01 90 gives 400. Each byte is widened to 32
// unsigned bits before its shift, since a shift by 24 could overflow a signed int. The index is
// not checked, so at + 3 has to lie inside b.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Reads back what EncodePng writes: chunk CRCs, the stored zlib blocks and
// their Adler sum, and rows with filter 0. Fails the test on anything else.
std::vector<std::uint8_t> DecodeStoredPng(const std::vector<std::uint8_t>& png, int& width,
                                          int& height) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<std::uint8_t> z;
  // A chunk is a 4-byte length, a 4-byte type, n data bytes and a 4-byte CRC, hence 12 + n bytes
  // in all. The first one follows the 8-byte signature.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t n = BigEndian(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // The CRC covers the type and the data but not the length field, so the span starts at the
    // type and is n + 4 bytes long.
    const std::span<const std::uint8_t> body(png.data() + at + 4, n + 4);
    EXPECT_EQ(Crc32(body), BigEndian(png, at + 8 + n)) << type;
    if (type == "IHDR") {
      width = static_cast<int>(BigEndian(png, at + 8));
      height = static_cast<int>(BigEndian(png, at + 12));
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 2);  // RGB
    }
    // The data of all IDAT chunks is joined before it is read, as one zlib stream may be spread
    // over several of them.
    if (type == "IDAT")
      z.insert(z.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
               png.begin() + static_cast<std::ptrdiff_t>(at + 8 + n));
    at += 12 + n;
  }
  std::vector<std::uint8_t> raw;
  // Skips the two-byte zlib header.
  std::size_t at = 2;
  // Bit 0 of a block's first byte marks the last block. The length follows low byte first, then
  // its complement, which makes five bytes ahead of the data. at() throws on a truncated stream
  // instead of reading past it.
  for (bool last = false; !last;) {
    last = z.at(at) & 1;
    const std::size_t n = z.at(at + 1) | (z.at(at + 2) << 8);
    EXPECT_EQ(n ^ 0xFFFF, static_cast<std::size_t>(z.at(at + 3) | (z.at(at + 4) << 8)));
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
               z.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
    at += 5 + n;
  }
  // After the last block, at points to the checksum, which is stored high byte first and taken
  // over the unpacked bytes.
  EXPECT_EQ(Adler32(raw), BigEndian(z, at));
  return raw;
}

// Six panels of 400 x 250 pixels, drawn from series filled here.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int p = 1; p <= 8; ++p) {
      ws_.panel(p).width = 400;
      ws_.panel(p).height = 250;
    }
    // The fixed seed repeats the same series on each run with a given standard library. The
    // distributions may differ between libraries, so the test compares a picture with its own
    // canvas and not with stored pixels.
    std::mt19937 rng(7);
    std::gamma_distribution<double> interval(3.0, 0.02);
    Channel& ch = ws_.channel(1);
    double t = 0.0;
    // 2001 spikes leave 2000 intervals. They average 3 x 0.02 = 0.06 s, and every second block of
    // 200 is stretched by 1.8 to about 0.108 s, so the rate changes in steps.
    for (int i = 0; i <= 2000; ++i)
      ch.spikes.Append(t += interval(rng) * (i % 400 < 200 ? 1.0 : 1.8));
    ch.end_time = t;
    ws_.t0 = 0.0;
    ws_.t1 = t;
    ch.marker_count = 2;
    // Markers and the grayed section are fractions of the total length, so they stay inside the
    // recording whatever the random intervals add up to.
    ch.marker(1).time = t * 0.3;
    ch.marker(2).time = t * 0.45;
    ch.grayed_count = 1;
    ch.section(1) = {t * 0.7, t * 0.8};

    Panel& isi = ws_.panel(1);  // ISI as Y/n, line
    isi.graph_type = 1;
    isi.plot_type = 1;
    isi.line_style = 1;
    isi.y_count = 2000;
    // This series is also the source for the return map, the histogram and the 3D map below, so it
    // has to be filled first.
    for (int i = 0; i < 2000; ++i) isi.y[i] = ch.spikes.times[i + 1] - ch.spikes.times[i];
    FindRange(isi);
    isi.display_first = 0;
    isi.display_last = 1999;

    Panel& rmap = ws_.panel(5);  // its 2D return map, with the diagonal
    rmap.graph_type = 1;
    rmap.plot_type = 2;
    rmap.y_count = 2000;
    for (int i = 0; i < 2000; ++i) rmap.y[i] = isi.y[i];
    FindRange(rmap);

    Panel& histo = ws_.panel(6);  // ISI histogram, filled bars
    histo.graph_type = 1;
    histo.plot_type = 4;
    histo.line_style = 2;
    histo.y_count = 60;
    for (int i = 0; i < 60; ++i) histo.y[i] = 0.0;
    // Bins are 0.005 s wide: 0.062 s goes to bin 12. Intervals of 0.3 s or more are gathered in
    // bin 59, which keeps the index in range and the total at 2000.
    for (int i = 0; i < 2000; ++i) histo.y[std::min(59, static_cast<int>(isi.y[i] / 0.005))] += 1.0;
    FindRange(histo);
    histo.display_first = 0.0;
    // Lower edge of the last bin, 59 x 0.005.
    histo.display_last = 0.295;
    ws_.graph_colours[1][4] = kPurple;

    Panel& cmap = ws_.panel(7);  // colour map of 64 x 64 cells in the colour table
    cmap.graph_type = 1;
    cmap.plot_type = 5;
    cmap.line_style = 2;
    cmap.y_count = 64 * 64;
    // Two smooth bumps, one of height 1 around j = 20, i = 25 and one of height 0.6 around j = 45,
    // i = 40. The maximum is therefore set by hand to 1.0 below.
    FloatMatrixView m = cmap.ColourMap();
    for (int j = 0; j < 64; ++j)
      for (int i = 0; i < 64; ++i)
        m.set(j, i,
              static_cast<float>(
                  std::exp(-((j - 20) * (j - 20) + (i - 25) * (i - 25)) / 150.0) +
                  0.6 * std::exp(-((j - 45) * (j - 45) + (i - 40) * (i - 40)) / 60.0)));
    cmap.y_max = 1.0;
    cmap.display_first = 0.0;
    cmap.display_last = 0.3;

    Channel& trials = ws_.channel(2);  // 30 trials of a cell driven by a stimulus
    std::normal_distribution<double> jitter(0.0, 0.002);
    for (int k = 1; k <= 30; ++k)
      for (double e : {0.020, 0.045, 0.052, 0.080}) {
        // The trial number goes in at the current count, the slot the next Append fills. Swapping
        // the two lines would shift the numbers by one spike.
        trials.trials[trials.spikes.count] = static_cast<std::uint16_t>(k);
        trials.spikes.Append(e + jitter(rng) * (e > 0.05 ? 3.0 : 1.0));
      }
    // Entries from 65536 on run parallel to the spike times, one per spike. The loop waits until
    // all 120 spikes are appended, as it depends on the final count.
    for (std::int32_t i = 0; i < trials.spikes.count; ++i)
      trials.spikes.times[65536 + i] = trials.spikes.times[i] < 0.03 ? 0.0001 : 0.003;
    trials.trial_count = 30;
    trials.end_time = 0.085;
    Panel& raster = ws_.panel(8);
    raster.c0 = raster.c1 = 2;
    raster.graph_type = 70;
    raster.plot_type = 10;
    raster.y_count = 0;

    Panel& map3d = ws_.panel(3);  // the return map in 3D, turned by one step
    map3d.graph_type = 1;
    map3d.plot_type = 3;
    map3d.y_count = 2000;
    for (int i = 0; i < 2000; ++i) map3d.y[i] = isi.y[i];
    FindRange(map3d);
    ws_.graph_colours[1][3] = kBlue;
    RotateReturnMapRight(map3d);
    ws_.options.draw_diagonal = true;
  }
  // Starts from y[0], so the series has to hold at least one value, and y and y_count have to be
  // set before the call.
  static void FindRange(Panel& p) {
    p.y_min = p.y_max = p.y[0];
    for (std::int32_t i = 1; i < p.y_count; ++i) {
      p.y_min = std::min(p.y_min, p.y[i]);
      p.y_max = std::max(p.y_max, p.y[i]);
    }
  }

  Workspace& ws_ = test::LoadedWorkspace();
  test::BlockTextPainter painter_;
};

// Draws each panel, encodes it, decodes the bytes with the reader above and compares the result
// with the canvas, so drawing and encoding are tested together.
TEST_F(PicturesTest, RepresentativePanelsReadBackAsDrawn) {
  const char* folder = std::getenv("QV_RENDER_PNG_DIR");
  const std::pair<int, const char*> panels[] = {{1, "yn"},         {6, "histogram"},
                                                {5, "return_map"}, {7, "colour_map"},
                                                {8, "raster"},     {3, "return_map_3d"}};
  for (const auto& [p, name] : panels) {
    RasterCanvas canvas = test::PanelCanvas(ws_, p);
    canvas.SetTextPainter(&painter_);
    DrawPanel(ws_, p, LayOutPanel(ws_, p), canvas, [] { return 0.5; });
    // A blank canvas would also survive the round trip, so a minimum of drawn pixels is required
    // first.
    EXPECT_GT(test::CountDrawn(canvas, ws_.background_colour), 1000) << name;
    const std::vector<std::uint8_t> png = EncodePng(canvas);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> raw = DecodeStoredPng(png, w, h);
    ASSERT_EQ(w, canvas.width());
    ASSERT_EQ(h, canvas.height());
    // Each row is one filter byte and three bytes per pixel: 1201 bytes at a width of 400. The
    // sizes are asserted because the loops below index raw without bounds checks.
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(h) * (1 + 3 * static_cast<std::size_t>(w)));
    for (int y = 0; y < h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * (1 + 3 * static_cast<std::size_t>(w));
      ASSERT_EQ(raw[row], 0);
      // Every seventh column is compared, 58 pixels in a row of 400.
      for (int x = 0; x < w; x += 7) {
        const std::size_t at = row + 1 + 3 * static_cast<std::size_t>(x);
        // PNG stores red, green, blue, while a Colour keeps red in its lowest byte, so the three
        // bytes are shifted by 0, 8 and 16.
        ASSERT_EQ(raw[at] | (raw[at + 1] << 8) | (raw[at + 2] << 16),
                  static_cast<int>(canvas.Pixel(x, y)));
      }
    }
    // Without the environment variable getenv returns null and no file is written.
    if (folder != nullptr) {
      std::ofstream out(std::string(folder) + "/" + name + ".png", std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
      EXPECT_TRUE(out.good()) << name;
    }
  }
}

}  // namespace
}  // namespace qv
