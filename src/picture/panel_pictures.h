// picture/panel_pictures.h - panels and the panel area as SVG, PDF and PNG files.
#ifndef QUORVEX_PICTURE_PANEL_PICTURES_H
#define QUORVEX_PICTURE_PANEL_PICTURES_H

#include <QFont>
#include <optional>
#include <string>

#include "app/window_layout.h"

namespace qv {

class Application;

enum class PictureFormat { kSvg, kPdf, kPng };

// The format a file name asks for by its extension (".svg", ".pdf", ".png",
// in any case); nullopt for any other.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

struct PictureRequest {
  int panel = 0;  // 1..8, or 0: every visible panel at its place in the window
  PictureFormat format = PictureFormat::kPng;
  std::string path;
  int scale = 1;  // bitmaps: pixels of the file per pixel of the panel (1, 2, 4)
};

// Writes what the window shows of the application's state, as the panels
// draw it (axes, labels, titles, series, markers, grayed sections, cursors,
// zoom windows), with `font` as the panels' font; the panel area adds the
// caption bars with their captions. Vector files keep lines, points and
// texts as such. Needs a QGuiApplication. The file is written through a
// temporary one beside it; throws IoError when it cannot be.
void WritePicture(Application& app, const WindowLayout& layout, const PictureRequest& request,
                  const QFont& font);

// The panel font of pictures written without a window: the window's default.
QFont PicturePanelFont();

}  // namespace qv

#endif  // QUORVEX_PICTURE_PANEL_PICTURES_H
