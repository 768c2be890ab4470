// io/gif_writer.cpp - animated GIF pictures, encoded frame by frame and saved whole.
#include "io/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/binary_io.h"
#include "io/gif_lzw.h"
#include "model/errors.h"

namespace qv {
namespace {

constexpr int kMaxColours = 256;
constexpr int kMaxUnsigned16 = 65535;

// A frame as palette indexes, with its palette padded to a power of two as
// the file format needs. The indexes go into the writer's buffer, which has
// room for the whole frame.
struct IndexedFrame {
  GifPixelType* indexes;
  std::vector<GifColorType> colours;
};

// The colour bytes R, G, B of a pixel word, whatever the byte order: equal
// colours give equal keys, the unused byte is left out.
constexpr std::uint32_t kColourBytes =
    std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

const std::uint32_t* Row(const GifPicture& p, int y) {
  return p.pixels + static_cast<std::size_t>(y) * p.stride;
}

GifColorType ColourOf(const std::uint32_t* pixel) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixel);
  return {bytes[0], bytes[1], bytes[2]};
}

// Four pixel words, compared with one instruction where the processor has
// vector registers.
using PixelLanes = std::uint32_t __attribute__((vector_size(16)));
constexpr int kBlock = 16;  // pixels tested at once against the last colour

bool SameColourBlock(const std::uint32_t* px, std::uint32_t colour) {
  PixelLanes differ{};
  for (int i = 0; i < kBlock; i += 4) {
    PixelLanes lanes;
    std::memcpy(&lanes, px + i, sizeof lanes);
    differ |= lanes ^ colour;
  }
  differ &= kColourBytes;
  return (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
}

// Gives every colour of the frame its own palette entry; false when the frame
// has more than 256 colours. Screen pictures have few colours in long runs,
// so the previous pixel's colour is tried before the table, for a block of
// pixels at once.
bool IndexExactly(const GifPicture& p, IndexedFrame& out) {
  constexpr std::uint32_t kEmpty = ~kColourBytes;  // no pixel's key
  constexpr int kSlotBits = 10;                    // 1024 slots for at most 256 colours
  std::array<std::uint32_t, 1u << kSlotBits> keys;
  std::array<GifPixelType, 1u << kSlotBits> values{};
  keys.fill(kEmpty);
  out.colours.clear();
  std::uint32_t last = kEmpty;
  GifPixelType last_index = 0;
  const auto index_of = [&](const std::uint32_t* pixel) {
    const std::uint32_t c = *pixel & kColourBytes;
    if (c == last) return true;
    std::uint32_t slot = (c * 2654435761u) >> (32 - kSlotBits);
    while (keys[slot] != kEmpty && keys[slot] != c) slot = (slot + 1) & ((1u << kSlotBits) - 1);
    if (keys[slot] == kEmpty) {
      if (out.colours.size() == kMaxColours) return false;
      keys[slot] = c;
      values[slot] = static_cast<GifPixelType>(out.colours.size());
      out.colours.push_back(ColourOf(pixel));
    }
    last = c;
    last_index = values[slot];
    return true;
  };
  GifPixelType* to = out.indexes;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* px = Row(p, y);
    int x = 0;
    for (; x + kBlock <= p.width; x += kBlock) {
      if (SameColourBlock(px + x, last)) {
        std::memset(to, last_index, kBlock);
        to += kBlock;
        continue;
      }
      for (int i = 0; i < kBlock; ++i) {
        if (!index_of(px + x + i)) return false;
        *to++ = last_index;
      }
    }
    for (; x < p.width; ++x) {
      if (!index_of(px + x)) return false;
      *to++ = last_index;
    }
  }
  return true;
}

bool Quantise(const GifPicture& p, IndexedFrame& out) {
  const int w = p.width, h = p.height;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::vector<GifByteType> r(n), g(n), b(n);
  std::size_t i = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* px = Row(p, y);
    for (int x = 0; x < w; ++x, ++i) {
      const GifColorType c = ColourOf(px + x);
      r[i] = c.Red;
      g[i] = c.Green;
      b[i] = c.Blue;
    }
  }
  int size = kMaxColours;
  out.colours.assign(kMaxColours, GifColorType{0, 0, 0});
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(),
                        g.data(), b.data(), out.indexes, out.colours.data()) != GIF_OK)
    return false;
  out.colours.resize(static_cast<std::size_t>(std::clamp(size, 1, kMaxColours)));
  return true;
}

void PadPalette(std::vector<GifColorType>& colours) {
  std::size_t size = 2;  // the smallest palette a GIF can have
  while (size < colours.size()) size *= 2;
  colours.resize(size, GifColorType{0, 0, 0});
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

int GifFrameDelay(double delay_ms) {
  const double tenth = delay_ms / 10.0;
  if (!std::isfinite(tenth) || tenth <= 0.0) return 0;
  if (tenth >= kMaxUnsigned16) return kMaxUnsigned16;
  double whole = std::floor(tenth);
  const double rest = tenth - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

GifWriter::GifWriter(std::string path, int loop_count)
    : path_(std::move(path)),
      loop_count_(std::clamp(loop_count, 0, kMaxUnsigned16)),
      lzw_(std::make_unique<GifLzwEncoder>()) {
  int error = 0;
  gif_ = EGifOpen(this, &GifWriter::Output, &error);
  if (gif_ == nullptr) Fail(error);
}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifWriter::Output(GifFileType* gif, const unsigned char* bytes, int length) {
  auto* self = static_cast<GifWriter*>(gif->UserData);
  self->bytes_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  return length;
}

void GifWriter::Fail(int error_code) {
  const char* text = GifErrorString(error_code);
  throw IoError(path_, text != nullptr ? text : "the GIF encoder failed");
}

void GifWriter::AddFrame(const GifPicture& picture, int delay_cs) {
  if (gif_ == nullptr) throw IoError(path_, "the picture is already saved");
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 ||
      picture.stride < picture.width)
    throw IoError(path_, "a frame has no pixels");
  if (picture.width > kMaxUnsigned16 || picture.height > kMaxUnsigned16)
    throw IoError(path_, "a frame is larger than a GIF picture can be");

  if (frames_ == 0) {
    width_ = picture.width;
    height_ = picture.height;
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) != GIF_OK) Fail(gif_->Error);
    // Viewers look for the repetitions in the first extension before the
    // first image.
    const unsigned char loops[3] = {1, static_cast<unsigned char>(loop_count_ & 0xFF),
                                    static_cast<unsigned char>(loop_count_ >> 8)};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, loops) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
      Fail(gif_->Error);
  }

  // Only the rectangle that changed since the last frame is stored; the
  // frames before it stay on show beneath. That is what keeps a sweep's
  // frames cheap: most of a panel looks the same from step to step.
  GifPicture clipped = picture;
  clipped.width = std::min(picture.width, width_);
  clipped.height = std::min(picture.height, height_);
  const PixelRect changed = TakeChanges(clipped);
  GifPicture part = clipped;
  part.pixels = Row(clipped, changed.top) + changed.left;
  part.width = changed.width;
  part.height = changed.height;

  const std::size_t pixels = static_cast<std::size_t>(part.width) * part.height;
  if (indexes_.size() < pixels) indexes_.resize(pixels);
  IndexedFrame frame{indexes_.data(), {}};
  if (!IndexExactly(part, frame) && !Quantise(part, frame))
    throw IoError(path_, "the colours of a frame cannot be reduced to 256");
  PadPalette(frame.colours);
  std::unique_ptr<ColorMapObject, MapDeleter> map(
      GifMakeMapObject(static_cast<int>(frame.colours.size()), frame.colours.data()));
  if (!map) Fail(E_GIF_ERR_NOT_ENOUGH_MEM);

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = std::clamp(delay_cs, 0, kMaxUnsigned16);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK ||
      EGifPutImageDesc(gif_, changed.left, changed.top, part.width, part.height, false,
                       map.get()) != GIF_OK)
    Fail(gif_->Error);
  // giflib has just written the code size of the image's palette; the code
  // stream follows through its interface for compressed data.
  const int code_size = std::max(2, map->BitsPerPixel);
  blocks_.clear();
  lzw_->Encode({indexes_.data(), pixels}, code_size, blocks_);
  for (std::size_t at = 0; at < blocks_.size(); at += 1u + blocks_[at])
    if ((at == 0 ? EGifPutCode(gif_, code_size, &blocks_[at])
                 : EGifPutCodeNext(gif_, &blocks_[at])) != GIF_OK)
      Fail(gif_->Error);
  if (EGifPutCodeNext(gif_, nullptr) != GIF_OK) Fail(gif_->Error);
  ++frames_;
}

// Pixels are compared as whole words: a picture whose unused byte varies
// would only store a few more pixels than it needs. A row that differs is
// copied while it is at hand; its unchanged pixels are the same words.
GifWriter::PixelRect GifWriter::TakeChanges(const GifPicture& p) {
  const std::size_t row_bytes = static_cast<std::size_t>(p.width) * sizeof(std::uint32_t);
  if (frames_ == 0) {
    shown_.assign(static_cast<std::size_t>(width_) * height_, 0);
    for (int y = 0; y < p.height; ++y)
      std::memcpy(shown_.data() + static_cast<std::size_t>(y) * width_, Row(p, y), row_bytes);
    return {0, 0, p.width, p.height};
  }
  int left = p.width, right = -1, top = p.height, bottom = -1;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* now = Row(p, y);
    std::uint32_t* before = shown_.data() + static_cast<std::size_t>(y) * width_;
    if (std::memcmp(now, before, row_bytes) == 0) continue;
    // Only a change outside the columns known to have changed can widen
    // the rectangle, so a row is searched from its ends up to them.
    int x = 0;
    while (x < left && now[x] == before[x]) ++x;
    left = std::min(left, x);
    x = p.width - 1;
    while (x > right && now[x] == before[x]) --x;
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = y;
    std::memcpy(before, now, row_bytes);
  }
  // A frame like the last one still takes its turn on the screen.
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

void GifWriter::Close() {
  int error = 0;
  const int result = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (result != GIF_OK) Fail(error);
}

void GifWriter::Save() {
  if (frames_ == 0) throw IoError(path_, "the picture has no frames");
  if (gif_ != nullptr) Close();
  WriteFileAtomically(path_, bytes_);
}

}  // namespace qv
