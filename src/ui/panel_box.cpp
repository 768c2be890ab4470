// ui/panel_box.cpp - paints a panel.
#include "ui/panel_box.h"

#include <QPainter>

#include "ui/qt_colour.h"

namespace qv {

PanelBox::PanelBox(const Workspace& ws, int panel, QWidget* parent)
    : QWidget(parent), ws_(ws), panel_(panel) {
  setObjectName(QString("plotpan%1").arg(panel));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Until data are loaded a panel shows only the window's background.
void PanelBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(ws_.background_colour));
}

}  // namespace qv
