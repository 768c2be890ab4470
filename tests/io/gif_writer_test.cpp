// tests/io/gif_writer_test.cpp - animated GIF pictures read back with giflib.
#include "io/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/errors.h"
#include "support/gif_reader.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::GifFile;
using test_support::Rgb;

// Builds small pictures in memory, hands them to GifWriter as frames and reads the saved file back
// through GifFile to compare pixels, delays, loop counts and stored rectangles. The order matters:
// construct the writer, add the frames, call Save, then open the reader, because nothing reaches
// the disk earlier. Picture owns its pixels and view() lends a pointer into them, so a Picture
// must live until AddFrame returns. The tests that need a file put it in a TempFolder of their
// own.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(w * h, fill) {}
  // Pixels lie row by row: at(3, 2) in a picture 7 wide is element 2 * 7 + 3 = 17.
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  GifPicture view() const { return {pixels.data(), width, height, width}; }
};

TEST(GifFrameDelay, IsATenthOfTheMillisecondsRoundedHalfToEven) {
  // Ties go to the even neighbour: 25 ms is 2.5 and gives 2, while 35 ms is 3.5 and gives 4.
  // Negative times become 0, and 1e9 ms stops at 65535, the largest value of the 16-bit delay
  // field in a GIF.
  const std::pair<double, int> cases[] = {{50.0, 5},     {1.0, 0}, {40.0, 4},  {25.0, 2},
                                          {35.0, 4},     {5.0, 0}, {15.0, 2},  {44.9, 4},
                                          {1000.0, 100}, {0.0, 0}, {-20.0, 0}, {1e9, 65535}};
  for (const auto& [ms, cs] : cases) EXPECT_EQ(GifFrameDelay(ms), cs) << ms;
}

TEST(GifWriter, WritesEveryFrameWithItsDelayAndTheLoopCountOnce) {
  test_support::TempFolder folder;
  const std::string path = folder.File("QV4_Panel5.GIF");
  Picture a(7, 5, Rgb(255, 255, 255));
  a.at(3, 2) = Rgb(200, 10, 30);
  Picture b(7, 5, Rgb(0, 0, 128));
  {
    GifWriter gif(path, 3);
    gif.AddFrame(a.view(), 5);
    gif.AddFrame(b.view(), 0);
    gif.AddFrame(a.view(), 7);
    EXPECT_EQ(gif.frame_count(), 3);
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing on disk before Save
    gif.Save();
  }
  GifFile gif(path);
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.width(), 7);
  EXPECT_EQ(gif.height(), 5);
  // An assertion rather than an expectation, since the lines below index frames 0 to 2.
  ASSERT_EQ(gif.frames(), 3);
  EXPECT_EQ(gif.Delay(0), 5);
  EXPECT_EQ(gif.Delay(1), 0);
  EXPECT_EQ(gif.Delay(2), 7);
  EXPECT_EQ(gif.LoopCount(0), 3);
  EXPECT_EQ(gif.LoopCount(1), -1);  // the loop extension comes once
  EXPECT_EQ(gif.LoopCount(2), -1);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(gif.Picture(f), (f == 1 ? b : a).pixels) << f;
}

TEST(GifWriter, KeepsUpTo256ColoursExactlyAndQuantisesMore) {
  test_support::TempFolder folder;
  // The counts lie on both sides of 256, the most colours one GIF colour table can hold.
  for (int colours : {1, 2, 3, 255, 256, 257, 4096}) {
    Picture p(64, 64, 0);
    for (int i = 0; i < 64 * 64; ++i) {
      const int c = i % colours;
      // Red keeps the low 8 bits of c and blue holds bits 4 to 11, so all values below 4096 get
      // different colours. For c = 1 and c = 257 red is 1 and green is 37, and blue, 0 against 16,
      // tells them apart.
      p.pixels[i] = Rgb(c & 0xFF, (c * 37) & 0xFF, c >> 4);
    }
    const std::string path = folder.File("colours" + std::to_string(colours) + ".gif");
    GifWriter writer(path, 1);
    writer.AddFrame(p.view(), 4);
    writer.Save();
    GifFile gif(path);
    ASSERT_TRUE(gif.ok());
    const ColorMapObject* map = gif.frame(0).ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_LE(map->ColorCount, 256);
    const std::vector<std::uint32_t> shown = gif.Picture(0);
    int exact = 0;
    for (int i = 0; i < 64 * 64; ++i) exact += shown[i] == p.pixels[i];
    if (colours <= 256)
      EXPECT_EQ(exact, 64 * 64) << colours;
    else
      EXPECT_LT(exact, 64 * 64) << colours;  // reduced, yet a picture
  }
}

// Noise needs thousands of codes per frame: the codes widen to 12 bits and
// the table starts afresh many times; runs test the long strings.
TEST(GifWriter, DecodersReadBackEveryPixelOfLargeFrames) {
  test_support::TempFolder folder;
  // The fixed seed repeats the same noise from run to run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int colours : {2, 5, 16, 200, 256}) {
    std::uniform_int_distribution<int> pick(0, colours - 1);
    const std::string path = folder.File("large" + std::to_string(colours) + ".gif");
    GifWriter writer(path, 1);
    std::vector<Picture> frames;
    for (int f = 0; f < 3; ++f) {
      Picture p(333, 217, Rgb(0, 0, 0));
      for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        // In frame 1 the first 700 of each 1000 pixels take colour 0 and draw no random number.
        const int c = f == 1 && i % 1000 < 700 ? 0 : pick(rng);  // frame 1: long runs too
        p.pixels[i] = Rgb(c, 255 - c, (c * 7) & 0xFF);
      }
      // The frame is added before p is moved from, as the view points into p's pixels.
      writer.AddFrame(p.view(), 2);
      frames.push_back(std::move(p));
    }
    writer.Save();
    GifFile gif(path);
    ASSERT_TRUE(gif.ok());
    ASSERT_EQ(gif.frames(), 3);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(gif.Picture(f), frames[f].pixels) << colours << " " << f;
  }
}

TEST(GifWriter, StoresOnlyWhatChangedAndClipsToTheFirstFrame) {
  test_support::TempFolder folder;
  const std::string path = folder.File("clip.gif");
  Picture first(6, 5, Rgb(1, 2, 3));
  Picture second = first;
  second.at(2, 1) = Rgb(9, 9, 9);
  second.at(4, 3) = Rgb(8, 8, 8);
  Picture larger(9, 9, Rgb(1, 2, 3));
  larger.at(2, 1) = Rgb(9, 9, 9);
  larger.at(4, 3) = Rgb(8, 8, 8);
  larger.at(5, 4) = Rgb(7, 7, 7);
  larger.at(8, 8) = Rgb(6, 6, 6);  // off the picture
  GifWriter writer(path, 0);
  writer.AddFrame(first.view(), 1);
  writer.AddFrame(second.view(), 2);
  writer.AddFrame(second.view(), 3);  // the same again
  writer.AddFrame(larger.view(), 4);  // its corner pixel is the only change on the screen
  writer.Save();
  GifFile gif(path);
  ASSERT_TRUE(gif.ok());
  ASSERT_EQ(gif.frames(), 4);
  const GifImageDesc& d = gif.frame(1).ImageDesc;
  // The changes at (2, 1) and (4, 3) span columns 2 to 4 and rows 1 to 3, hence a 3 by 3
  // rectangle.
  EXPECT_EQ(std::vector<int>({d.Left, d.Top, d.Width, d.Height}), std::vector<int>({2, 1, 3, 3}));
  // An unchanged frame still takes one pixel, so that its delay of 3 has an image to belong to.
  EXPECT_EQ(gif.frame(2).ImageDesc.Width * gif.frame(2).ImageDesc.Height, 1);
  EXPECT_EQ(gif.Delay(2), 3);
  EXPECT_EQ(gif.Picture(1), second.pixels);
  EXPECT_EQ(gif.Picture(2), second.pixels);
  Picture shown = second;
  // The first frame fixed the screen at 6 by 5, so (8, 8) is cut off and the pixel at (5, 4) is
  // all that the larger picture adds.
  shown.at(5, 4) = Rgb(7, 7, 7);
  EXPECT_EQ(gif.Picture(3), shown.pixels);
  EXPECT_EQ(gif.frame(3).ImageDesc.Left, 5);
  EXPECT_EQ(gif.width(), 6);
  EXPECT_EQ(gif.LoopCount(), 0);
}

// Each change differs from the background in one colour byte only, some in
// the middle of long runs of the background; the rows that widen the
// rectangle come after the first changed one.
TEST(GifWriter, StoresTheSmallestRectangleHoldingEveryChange) {
  struct Spot {
    int x, y;
  };
  const std::vector<std::vector<Spot>> cases = {
      {{10, 2}},         {{20, 1}, {5, 4}},          {{5, 1}, {20, 4}, {33, 6}},
      {{39, 0}, {0, 8}}, {{0, 0}, {39, 8}, {21, 4}}, {{17, 3}, {16, 5}, {31, 5}, {32, 7}},
      {{15, 4}, {16, 4}}};
  test_support::TempFolder folder;
  for (std::size_t k = 0; k < cases.size(); ++k)
    for (int byte = 0; byte < 3; ++byte) {
      // Each round saves over the file of the round before, so Save must also replace an existing
      // file.
      const std::string path = folder.File("spots.gif");
      const Picture background(40, 9, Rgb(200, 200, 200));
      Picture changed = background;
      // The bounds start outside the 40 by 9 picture, so the first spot sets all four. Spots (5,
      // 1), (20, 4) and (33, 6) end at left 5, top 1, right 33 and bottom 6, a rectangle 29 wide
      // and 6 high.
      int left = 40, top = 9, right = -1, bottom = -1;
      for (const auto [x, y] : cases[k]) {
        changed.at(x, y) = Rgb(200 + (byte == 0), 200 + (byte == 1), 200 + (byte == 2));
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      GifWriter writer(path, 1);
      writer.AddFrame(background.view(), 1);
      writer.AddFrame(changed.view(), 1);
      writer.Save();
      GifFile gif(path);
      ASSERT_TRUE(gif.ok());
      const GifImageDesc& d = gif.frame(1).ImageDesc;
      EXPECT_EQ(std::vector<int>({d.Left, d.Top, d.Width, d.Height}),
                std::vector<int>({left, top, right - left + 1, bottom - top + 1}))
          << k << " " << byte;
      EXPECT_EQ(gif.Picture(1), changed.pixels) << k << " " << byte;
    }
}

TEST(GifWriter, AnAbandonedOrEmptyPictureWritesNoFile) {
  test_support::TempFolder folder;
  const std::string path = folder.File("none.gif");
  {
    GifWriter writer(path, 1);
    // The temporary Picture lives to the end of this statement, long enough for AddFrame to use
    // its view.
    writer.AddFrame(Picture(4, 4, 0).view(), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  GifWriter empty(path, 1);
  EXPECT_THROW(empty.Save(), IoError);
  EXPECT_THROW(empty.AddFrame(GifPicture{}, 1), IoError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GifWriter, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  test_support::TempFolder folder;
  // A folder under the picture's name cannot be replaced by a file.
  const std::string path = folder.File("QV4_Panel6.GIF");
  std::filesystem::create_directory(path);
  GifWriter writer(path, 1);
  writer.AddFrame(Picture(4, 4, 0).view(), 1);
  EXPECT_THROW(writer.Save(), IoError);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
    ++entries;
  // The folder made above is the one entry; a temporary file left beside it would make two.
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(writer.AddFrame(Picture(4, 4, 0).view(), 1), IoError);  // ended by Save
}

}  // namespace
}  // namespace qv
