// tests/io/gif_writer_test.cpp - animated GIF pictures read back with giflib.
#include "io/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/errors.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// Pixels R, G, B, X in memory order.
std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
  std::uint32_t word;
  const unsigned char bytes[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(b), 0xFF};
  std::memcpy(&word, bytes, 4);
  return word;
}

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(w * h, fill) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  GifPicture view() const { return {pixels.data(), width, height, width}; }
};

struct Closer {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using ReadGif = std::unique_ptr<GifFileType, Closer>;

ReadGif Slurp(const std::string& path) {
  int error = 0;
  ReadGif gif(DGifOpenFileName(path.c_str(), &error));
  EXPECT_TRUE(gif) << GifErrorString(error);
  if (gif) {
    EXPECT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
  }
  return gif;
}

int DelayOf(GifFileType* gif, int frame) {
  GraphicsControlBlock gcb{};
  EXPECT_EQ(DGifSavedExtensionToGCB(gif, frame, &gcb), GIF_OK);
  return gcb.DelayTime;
}

// The loop count of the NETSCAPE2.0 extension before the first image, -1 without one.
int LoopCountOf(GifFileType* gif) {
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0") {
      const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
      if (data.ByteCount != 3 || data.Bytes[0] != 1) return -1;
      return data.Bytes[1] | (data.Bytes[2] << 8);
    }
  }
  return -1;
}

std::uint32_t PixelOf(GifFileType* gif, int frame, int x, int y) {
  const SavedImage& im = gif->SavedImages[frame];
  const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
  const GifColorType c = map->Colors[im.RasterBits[y * im.ImageDesc.Width + x]];
  return Rgb(c.Red, c.Green, c.Blue);
}

TEST(GifFrameDelay, IsATenthOfTheMillisecondsRoundedHalfToEven) {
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
  ReadGif gif = Slurp(path);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->SWidth, 7);
  EXPECT_EQ(gif->SHeight, 5);
  ASSERT_EQ(gif->ImageCount, 3);
  EXPECT_EQ(DelayOf(gif.get(), 0), 5);
  EXPECT_EQ(DelayOf(gif.get(), 1), 0);
  EXPECT_EQ(DelayOf(gif.get(), 2), 7);
  EXPECT_EQ(LoopCountOf(gif.get()), 3);
  for (int f = 1; f < 3; ++f)
    for (int i = 0; i < gif->SavedImages[f].ExtensionBlockCount; ++i)
      EXPECT_NE(gif->SavedImages[f].ExtensionBlocks[i].Function, APPLICATION_EXT_FUNC_CODE);
  EXPECT_EQ(PixelOf(gif.get(), 0, 3, 2), Rgb(200, 10, 30));
  EXPECT_EQ(PixelOf(gif.get(), 0, 0, 0), Rgb(255, 255, 255));
  EXPECT_EQ(PixelOf(gif.get(), 1, 3, 2), Rgb(0, 0, 128));
}

TEST(GifWriter, KeepsUpTo256ColoursExactlyAndQuantisesMore) {
  test_support::TempFolder folder;
  for (int colours : {1, 2, 3, 255, 256, 257, 4096}) {
    Picture p(64, 64, 0);
    for (int i = 0; i < 64 * 64; ++i) {
      const int c = i % colours;
      p.pixels[i] = Rgb(c & 0xFF, (c * 37) & 0xFF, c >> 4);
    }
    const std::string path = folder.File("colours" + std::to_string(colours) + ".gif");
    GifWriter writer(path, 1);
    writer.AddFrame(p.view(), 4);
    writer.Save();
    ReadGif gif = Slurp(path);
    ASSERT_TRUE(gif);
    const ColorMapObject* map = gif->SavedImages[0].ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_LE(map->ColorCount, 256);
    int exact = 0;
    for (int i = 0; i < 64 * 64; ++i) exact += PixelOf(gif.get(), 0, i % 64, i / 64) == p.pixels[i];
    if (colours <= 256)
      EXPECT_EQ(exact, 64 * 64) << colours;
    else
      EXPECT_LT(exact, 64 * 64) << colours;  // reduced, yet a picture
  }
}

TEST(GifWriter, ClipsAFrameLargerThanTheFirst) {
  test_support::TempFolder folder;
  const std::string path = folder.File("clip.gif");
  GifWriter writer(path, 0);
  writer.AddFrame(Picture(4, 3, Rgb(1, 2, 3)).view(), 1);
  writer.AddFrame(Picture(9, 9, Rgb(4, 5, 6)).view(), 1);
  writer.Save();
  ReadGif gif = Slurp(path);
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->ImageCount, 2);
  EXPECT_EQ(gif->SavedImages[1].ImageDesc.Width, 4);
  EXPECT_EQ(gif->SavedImages[1].ImageDesc.Height, 3);
  EXPECT_EQ(LoopCountOf(gif.get()), 0);
}

TEST(GifWriter, AnAbandonedOrEmptyPictureWritesNoFile) {
  test_support::TempFolder folder;
  const std::string path = folder.File("none.gif");
  {
    GifWriter writer(path, 1);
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
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(writer.AddFrame(Picture(4, 4, 0).view(), 1), IoError);  // ended by Save
}

}  // namespace
}  // namespace qv
