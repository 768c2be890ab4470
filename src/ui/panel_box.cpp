// ui/panel_box.cpp - the paint box of one graph panel: a raster image the renderers draw on.
#include "ui/panel_box.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace qv {

PanelBox::PanelBox(int panel, QWidget* parent)
    : QWidget(parent), panel_(panel), canvas_(std::make_unique<RasterCanvas>(1, 1, background_)) {
  setObjectName(QString("plotpan%1").arg(panel));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Placing a marker follows the mouse without a button held.
  setMouseTracking(true);
}

void PanelBox::SetTextPainter(TextPainter* text) {
  text_ = text;
  canvas_->SetTextPainter(text_);
}

void PanelBox::Redraw() {
  const int w = std::max(1, width()), h = std::max(1, height());
  if (canvas_->width() != w || canvas_->height() != h) {
    canvas_ = std::make_unique<RasterCanvas>(w, h, background_);
    canvas_->SetTextPainter(text_);
  } else {
    canvas_->Fill(background_);
  }
  if (painter_) painter_(panel_, *canvas_);
  update();
}

QImage PanelBox::View() const {
  RasterCanvas& c = *canvas_;
  const PixelBuffer b = c.buffer();
  return QImage(reinterpret_cast<const uchar*>(b.pixels), b.width, b.height,
                static_cast<qsizetype>(b.stride) * 4, QImage::Format_RGBX8888);
}

QImage PanelBox::Picture() const { return View().convertToFormat(QImage::Format_RGB32); }

void PanelBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect().topLeft(), View(), event->rect());
}

void PanelBox::resizeEvent(QResizeEvent*) { Redraw(); }

void PanelBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit mousePressed(panel_, event->button(), p.x(), p.y());
}

void PanelBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit mouseMoved(panel_, p.x(), p.y());
}

void PanelBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit mouseReleased(panel_, event->button(), p.x(), p.y());
}

void PanelBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked(panel_);
}

// Touchpads deliver fractions of a notch; they are summed until a notch is whole.
void PanelBox::wheelEvent(QWheelEvent* event) {
  wheel_remainder_ += event->angleDelta().y();
  const int notches = wheel_remainder_ / 120;
  wheel_remainder_ -= notches * 120;
  if (notches != 0) emit wheelTurned(panel_, notches);
  event->accept();
}

void PanelBox::contextMenuEvent(QContextMenuEvent* event) {
  emit popupRequested(panel_, event->globalPos());
}

}  // namespace qv
