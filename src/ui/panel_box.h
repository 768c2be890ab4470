// ui/panel_box.h - the paint box of one graph panel.
#ifndef QUORVEX_UI_PANEL_BOX_H
#define QUORVEX_UI_PANEL_BOX_H

#include <QWidget>

#include "model/workspace.h"

namespace qv {

class PanelBox : public QWidget {
  Q_OBJECT

 public:
  PanelBox(const Workspace& ws, int panel, QWidget* parent);
  int panel() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Workspace& ws_;
  int panel_;
};

}  // namespace qv

#endif  // QUORVEX_UI_PANEL_BOX_H
