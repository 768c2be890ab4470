// ui/panel_box.h - the paint box of one graph panel: a raster image the renderers draw on.
#ifndef QUORVEX_UI_PANEL_BOX_H
#define QUORVEX_UI_PANEL_BOX_H

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/colours.h"
#include "render/scaled_canvas.h"

namespace qv {

// The panel keeps the picture it was last drawn with, so that the figures
// drawn over it in not-xor mode (zoom windows, cursors, markers, the
// ellipse) erase cleanly when they are drawn a second time; a repaint of the
// widget only shows the picture, it never draws the graph again. The picture
// has the screen's pixels (the widget's device pixel ratio); whoever draws
// on it works in the widget's coordinates, as its mouse events do.
class PanelBox : public QWidget {
  Q_OBJECT

 public:
  // Draws the graph of a panel on a canvas that shows the background.
  using Painter = std::function<void(int panel, Canvas& canvas)>;

  PanelBox(int panel, QWidget* parent);
  int panel() const { return panel_; }

  void SetPainter(Painter painter) { painter_ = std::move(painter); }
  void SetTextPainter(TextPainter* text);
  void SetBackground(Colour background) { background_ = background; }

  // Draws the panel anew at its current size and shows it.
  void Redraw();
  // The picture as it is now, overlays included, in the screen's pixels:
  // what "Copy graph" copies.
  QImage Picture() const;
  // For the overlays; whoever draws on it calls update() afterwards.
  ScaledCanvas& canvas() { return *canvas_; }

 signals:
  void mousePressed(int panel, Qt::MouseButton button, int x, int y);
  void mouseMoved(int panel, int x, int y);
  void mouseReleased(int panel, Qt::MouseButton button, int x, int y);
  void doubleClicked(int panel);
  // Whole wheel notches, positive away from the user.
  void wheelTurned(int panel, int notches);
  void popupRequested(int panel, const QPoint& global_position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QImage View() const;

  int panel_;
  Painter painter_;
  TextPainter* text_ = nullptr;
  Colour background_ = kButtonFace;
  std::unique_ptr<ScaledCanvas> canvas_;
  double screen_ratio_ = 1.0;  // the device pixel ratio the picture was made for
  int wheel_remainder_ = 0;
};

}  // namespace qv

#endif  // QUORVEX_UI_PANEL_BOX_H
