// io/gif_writer.h - animated GIF pictures, encoded frame by frame and saved whole.
#ifndef QUORVEX_IO_GIF_WRITER_H
#define QUORVEX_IO_GIF_WRITER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// giflib's encoder handle; its header stays out of the program's headers.
struct GifFileType;

namespace qv {

class GifLzwEncoder;

// A 32-bit picture as the raster canvases keep it: each pixel holds the bytes
// R, G, B and one unused byte in memory order, rows `stride` pixels apart.
struct GifPicture {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The frame delay in hundredths of a second for a delay in milliseconds: a
// tenth of it, rounded to the nearest integer with halves going to the even
// neighbour, and kept within what the file can hold (0..65535).
int GifFrameDelay(double delay_ms);

// Builds one animated picture for `path`. Frames are encoded as they come, so
// the picture is ready when the last one arrives; nothing reaches the disk
// before Save, and an animation that is abandoned just drops its writer.
// A frame with at most 256 colours keeps them exactly; a richer one is
// reduced to 256 by giflib's quantiser. Each frame after the first stores
// only the rectangle that changed, over the frames before it.
class GifWriter {
 public:
  // `loop_count` goes into the looping extension of the first frame (0 lets
  // viewers repeat the picture for ever). Throws IoError when giflib cannot
  // start an encoder.
  GifWriter(std::string path, int loop_count);
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Appends a frame shown for `delay_cs` hundredths of a second. The first
  // frame sets the picture's size; a later frame of another size is placed
  // at the top-left corner and clipped to it. Throws IoError for an empty
  // picture, after Save, or when giflib fails.
  void AddFrame(const GifPicture& picture, int delay_cs);

  int frame_count() const { return frames_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }

  // Ends the picture and replaces the file at `path` by it, through a
  // temporary file beside it, so a failed write leaves no half picture under
  // that name. A picture without frames is refused with IoError.
  void Save();

 private:
  struct PixelRect {
    int left, top, width, height;
  };
  // Brings the pixels on show up to date with `picture` and returns the
  // smallest rectangle holding every pixel that differed from them; the
  // whole picture for the first frame.
  PixelRect TakeChanges(const GifPicture& picture);

  static int Output(GifFileType* gif, const unsigned char* bytes, int length);
  void Fail(int error_code);
  void Close();

  std::string path_;
  int loop_count_;
  GifFileType* gif_ = nullptr;
  std::string bytes_;
  int frames_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> shown_;  // the pixels on show after the last frame
  std::unique_ptr<GifLzwEncoder> lzw_;
  std::vector<std::uint8_t> indexes_;  // the palette indexes of the frame being added
  std::vector<std::uint8_t> blocks_;   // its code stream
};

}  // namespace qv

#endif  // QUORVEX_IO_GIF_WRITER_H
