// tests/support/gif_reader.h - a written GIF picture read back with giflib.
#ifndef QUORVEX_TESTS_SUPPORT_GIF_READER_H
#define QUORVEX_TESTS_SUPPORT_GIF_READER_H

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qv::test_support {

// A pixel as the canvases keep it: bytes R, G, B, X in memory order.
inline std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(b), 0xFF};
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

class GifFile {
 public:
  // Reads the whole file; ok() tells whether giflib could.
  explicit GifFile(const std::string& path) {
    int error = 0;
    gif_.reset(DGifOpenFileName(path.c_str(), &error));
    if (!gif_) {
      ADD_FAILURE() << path << ": " << GifErrorString(error);
      return;
    }
    if (DGifSlurp(gif_.get()) != GIF_OK) {
      ADD_FAILURE() << path << ": " << GifErrorString(gif_->Error);
      gif_.reset();
    }
  }

  bool ok() const { return gif_ != nullptr; }
  int width() const { return gif_->SWidth; }
  int height() const { return gif_->SHeight; }
  int frames() const { return gif_->ImageCount; }
  const SavedImage& frame(int f) const { return gif_->SavedImages[f]; }

  int Delay(int f) const {
    GraphicsControlBlock gcb{};
    if (DGifSavedExtensionToGCB(gif_.get(), f, &gcb) != GIF_OK) return -1;
    return gcb.DelayTime;
  }

  // The loop count of the NETSCAPE2.0 extension of frame f, -1 without one.
  int LoopCount(int f = 0) const {
    const SavedImage& im = frame(f);
    for (int i = 0; i + 1 < im.ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = im.ExtensionBlocks[i];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = im.ExtensionBlocks[i + 1];
        if (data.ByteCount != 3 || data.Bytes[0] != 1) return -1;
        return data.Bytes[1] | (data.Bytes[2] << 8);
      }
    }
    return -1;
  }

  // The picture on show after frame f: frames 0..f drawn over each other,
  // each at its place, as a viewer shows them. Pixels row by row.
  std::vector<std::uint32_t> Picture(int f) const {
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width()) * height(), 0);
    for (int i = 0; i <= f; ++i) {
      const SavedImage& im = frame(i);
      const GifImageDesc& d = im.ImageDesc;
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
          const GifColorType c = map->Colors[im.RasterBits[y * d.Width + x]];
          shown[static_cast<std::size_t>(d.Top + y) * width() + d.Left + x] =
              Rgb(c.Red, c.Green, c.Blue);
        }
    }
    return shown;
  }

 private:
  struct Closer {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
  };
  std::unique_ptr<GifFileType, Closer> gif_;
};

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_SUPPORT_GIF_READER_H
