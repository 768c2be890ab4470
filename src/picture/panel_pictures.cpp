// picture/panel_pictures.cpp - panels and the panel area as SVG, PDF and PNG files.
#include "picture/panel_pictures.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <functional>

#include "app/application.h"
#include "app/paint_panel.h"
#include "io/binary_io.h"
#include "model/workspace.h"
#include "picture/painter_canvas.h"
#include "render/axes.h"

namespace qv {
namespace {

// Blue is the high byte of the three: red 0xA0, green 0xB4, blue 0xC8.
constexpr Colour kCaptionBar = 0x00C8B4A0;  // the inactive caption colour of the window

QColor ToColour(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The part of the window a picture shows, in window pixels.
struct Area {
  int left = 0, top = 0, width = 1, height = 1;
};

// A single panel has its own origin at 0, 0; the panel area is the smallest box around the frames
// of the visible panels. The result is at least one pixel each way, since an image or page of no
// size could not be drawn on.
Area AreaOf(const Application& app, const WindowLayout& layout, int panel) {
  if (panel > 0) {
    const Panel& pn = app.ws().panel(panel);
    return {0, 0, std::max(1, pn.width), std::max(1, pn.height)};
  }
  // The box starts inverted, so the first visible frame sets all four sides. With no panel visible
  // it stays inverted, and the default area of one pixel is returned.
  int left = 1 << 30, top = 1 << 30, right = 0, bottom = 0;
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    if (!pl.visible) continue;
    left = std::min(left, pl.frame.left);
    top = std::min(top, pl.frame.top);
    right = std::max(right, pl.frame.right());
    bottom = std::max(bottom, pl.frame.bottom());
  }
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

void DrawPanel(Application& app, QPainter& painter, int p, int left, int top, const QFont& font) {
  const Workspace& ws = app.ws();
  const Panel& pn = ws.panel(p);
  // The canvas leaves its clip and font on the painter; save and restore keep them and the shift
  // away from the next caption and panel.
  painter.save();
  painter.translate(left, top);
  // The canvas does not paint its own ground. It mixes not-xor colours against the colour it is
  // given, so this fill and the canvas must get the same one.
  painter.fillRect(QRect(0, 0, pn.width, pn.height), ToColour(ws.background_colour));
  {
    // The block ends the canvas before restore: its destructor sends the last lines and pixels,
    // which would otherwise land without the shift and the clip.
    PainterCanvas canvas(painter, pn.width, pn.height, font, ws.background_colour);
    PaintPanel(app, p, canvas);
  }
  painter.restore();
}

// A caption bar as the window shows it: the analysis on the left, the channel
// names on the right, shortened so that they never cover the analysis.
void DrawCaption(const Workspace& ws, QPainter& painter, int p, const PixelRect& bar,
                 const QFont& font) {
  painter.fillRect(QRect(bar.left, bar.top, bar.width, bar.height), ToColour(kCaptionBar));
  const Panel& pn = ws.panel(p);
  std::string channels = ws.channel(pn.c0).name;
  // Two different channels read as "A/ B"; a panel of one channel shows its name once.
  if (pn.c1 != pn.c0) channels += "/ " + ws.channel(pn.c1).name;
  const QFontMetrics metrics(font);
  const QString label = Q(PanelLabel(ws, p));
  const int label_width = metrics.horizontalAdvance(label) + 8;
  // The names get what the label leaves: in a bar 200 wide with a label of 52, label_width is 60
  // and the names are cut to 136. A label wider than the bar gives 0, not a negative width.
  const QString names =
      metrics.elidedText(Q(channels), Qt::ElideRight, std::max(0, bar.width - label_width - 4));
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QRect box(bar.left + 3, bar.top, bar.width - 6, bar.height);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
  painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, names);
}

void Draw(Application& app, const WindowLayout& layout, const PictureRequest& r, const Area& area,
          QPainter& painter, const QFont& font) {
  // A single panel is drawn at the origin and without its caption bar.
  if (r.panel > 0) {
    DrawPanel(app, painter, r.panel, 0, 0, font);
    return;
  }
  painter.fillRect(QRect(0, 0, area.width, area.height), ToColour(app.ws().background_colour));
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    if (!pl.visible) continue;
    PixelRect bar = pl.caption_bar;
    // The layout counts in window pixels and the picture from the area's corner: a bar at 300 in
    // an area that starts at 100 is drawn at 200.
    bar.left -= area.left;
    bar.top -= area.top;
    DrawCaption(app.ws(), painter, p, bar, font);
    DrawPanel(app, painter, p, pl.paint_box.left - area.left, pl.paint_box.top - area.top, font);
  }
}

std::string Bytes(const QByteArray& a) {
  return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // The last dot counts, so "run.1.PDF" is a PDF. A dot in a folder name, as in "a.b/plot", gives
  // "b/plot", which matches no format.
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  // The cast is needed because tolower is undefined for negative values, which plain char can hold
  // for bytes outside ASCII.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return PictureFormat::kSvg;
  if (ext == "pdf") return PictureFormat::kPdf;
  if (ext == "png") return PictureFormat::kPng;
  return std::nullopt;
}

QFont PicturePanelFont() {
  QFont font("DejaVu Sans Mono");
  font.setStyleHint(QFont::Monospace);
  // A size in pixels does not depend on the device's resolution, so the text keeps its proportion
  // to the panel at the 96 dpi of SVG and the 72 dpi of PDF.
  font.setPixelSize(10);
  return font;
}

void WritePicture(Application& app, const WindowLayout& layout, const PictureRequest& r,
                  const QFont& font) {
  Workspace& ws = app.ws();
  // The margins follow the font the picture is written in.
  const PanelTextMetrics window_text = ws.panel_text;
  const QFontMetrics metrics(font);
  ws.panel_text = {metrics.horizontalAdvance(QLatin1Char('0')), metrics.height()};
  // The window's own text metrics come back on every way out, also when drawing or writing throws;
  // otherwise the window would go on with the picture's margins.
  struct Restore {
    Workspace& ws;
    PanelTextMetrics text;
    ~Restore() { ws.panel_text = text; }
  } restore{ws, window_text};

  const Area area = AreaOf(app, layout, r.panel);
  const std::string title = r.panel > 0 ? PanelLabel(ws, r.panel) : std::string("Quorvex panels");
  QByteArray bytes;
  // The picture is made in memory first, so the file is not touched before the drawing is
  // complete.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (r.format) {
    case PictureFormat::kSvg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(area.width, area.height));
      svg.setViewBox(QRect(0, 0, area.width, area.height));
      // A pixel of the panel is a CSS pixel, as SVG viewers take it.
      svg.setResolution(96);
      svg.setTitle(Q(title));
      svg.setDescription("Drawn by Quorvex");
      // The painter is declared after the generator and so ends before it, while the buffer is
      // still open; the end of the painter completes the document.
      QPainter painter(&svg);
      Draw(app, layout, r, area, painter, font);
      break;
    }
    case PictureFormat::kPdf: {
      QPdfWriter pdf(&buffer);
      // One point of the page a pixel of the panel.
      pdf.setResolution(72);
      pdf.setPageSize(QPageSize(QSizeF(area.width, area.height), QPageSize::Point, QString(),
                                QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(Q(title));
      pdf.setCreator("Quorvex");
      // As with SVG, the painter has to end before the writer and before the buffer is closed.
      QPainter painter(&pdf);
      Draw(app, layout, r, area, painter, font);
      break;
    }
    case PictureFormat::kPng: {
      // A scale of 0 or less counts as 1 and anything above 8 as 8; a panel of 300 by 200 at scale
      // 2 becomes an image of 600 by 400.
      const int k = std::clamp(r.scale, 1, 8);
      QImage image(area.width * k, area.height * k, QImage::Format_RGB32);
      image.fill(ToColour(ws.background_colour));
      {
        // The painter must let go of the image before it is saved, hence the inner block. The
        // scale makes drawing go on in panel units, so lines and letters grow with it.
        QPainter painter(&image);
        painter.scale(k, k);
        Draw(app, layout, r, area, painter, font);
      }
      image.save(&buffer, "PNG");
      break;
    }
  }
  buffer.close();
  WriteFileAtomically(r.path, Bytes(bytes));
}

}  // namespace qv
