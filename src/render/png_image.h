// render/png_image.h - a raster canvas as the bytes of a PNG picture.
#ifndef QUORVEX_RENDER_PNG_IMAGE_H
#define QUORVEX_RENDER_PNG_IMAGE_H

#include <cstdint>
#include <span>
#include <vector>

#include "render/raster_canvas.h"

namespace qv {

// An 8-bit RGB PNG of the canvas. The picture data are stored without
// compression, which every PNG reader accepts and which needs no library.
std::vector<std::uint8_t> EncodePng(const RasterCanvas& canvas);

// The CRC-32 of PNG chunks and the Adler-32 of zlib streams.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace qv

#endif  // QUORVEX_RENDER_PNG_IMAGE_H
