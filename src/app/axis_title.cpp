// app/axis_title.cpp - the axis title of a panel for the status bar.
#include "app/axis_title.h"

#include "app/application.h"

namespace qv {

bool ShowAxisTitle(Application& app) {
  const std::optional<std::string> title = AxisTitle(app.ws(), app.ws().selected_panel);
  if (!title) return false;
  app.view().SetStatusText(1, *title);
  return true;
}

}  // namespace qv
