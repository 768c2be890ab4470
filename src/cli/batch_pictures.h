// cli/batch_pictures.h - panels and the panel area as PNG pictures.
#ifndef QUORVEX_CLI_BATCH_PICTURES_H
#define QUORVEX_CLI_BATCH_PICTURES_H

#include <string>

#include "app/window_layout.h"
#include "render/raster_canvas.h"

namespace qv {

class Application;

// Panel p as its paint box shows it, at its laid-out size, on the
// background colour. Texts are left out: the batch tool has no fonts.
RasterCanvas PanelPicture(Application& app, int p);

// The panel area of the window: every visible panel at its place, its
// caption bar as a plain bar, the rest in the background colour.
RasterCanvas WindowPicture(Application& app, const WindowLayout& layout, int width, int height);

// Writes the canvas as a PNG file through a temporary file in the same
// folder, so that a failed write leaves an existing file as it was. Throws
// IoError.
void WritePngFile(const RasterCanvas& canvas, const std::string& path);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_PICTURES_H
