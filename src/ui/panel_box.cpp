// ui/panel_box.cpp - the paint box of one graph panel: a raster image the renderers draw on.
#include "ui/panel_box.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace qv {

PanelBox::PanelBox(int panel, QWidget* parent)
    : QWidget(parent), panel_(panel), canvas_(std::make_unique<ScaledCanvas>(1, 1, 1.0, background_)) {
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
  if (canvas_->width() != w || canvas_->height() != h || screen_ratio_ != devicePixelRatioF()) {
    screen_ratio_ = devicePixelRatioF();
    canvas_ = std::make_unique<ScaledCanvas>(w, h, screen_ratio_, background_);
    canvas_->SetTextPainter(text_);
  } else {
    canvas_->Fill(background_);
  }
  if (painter_) painter_(panel_, *canvas_);
  update();
}

QImage PanelBox::View() const {
  const PixelBuffer b = canvas_->device().buffer();
  QImage image(reinterpret_cast<const uchar*>(b.pixels), b.width, b.height,
               static_cast<qsizetype>(b.stride) * 4, QImage::Format_RGBX8888);
  image.setDevicePixelRatio(canvas_->ratio());
  return image;
}

QImage PanelBox::Picture() const { return View().convertToFormat(QImage::Format_RGB32); }

void PanelBox::paintEvent(QPaintEvent* event) {
  // A window moved to a screen of another density draws its panels anew.
  if (screen_ratio_ != devicePixelRatioF()) Redraw();
  QPainter painter(this);
  const QRect r = event->rect();
  const double ratio = canvas_->ratio();
  if (ratio == 1.0) {
    painter.drawImage(r.topLeft(), View(), r);
    return;
  }
  // The picture's pixels are the screen's: each lands on its own.
  painter.drawImage(QRectF(r), View(),
                    QRectF(r.left() * ratio, r.top() * ratio, r.width() * ratio, r.height() * ratio));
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
