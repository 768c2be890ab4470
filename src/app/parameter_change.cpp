// app/parameter_change.cpp - what follows a changed analysis parameter.
#include "app/parameter_change.h"

#include "app/application.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/zoom_window.h"
#include "io/settings_files.h"
#include "model/parameter_rules.h"

namespace qv {

void ApplyParameterChange(Application& app) {
  Workspace& ws = app.ws();
  const int id = ws.parameter_id;
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelUpdate update = PanelUpdateForParameter(ws, p, id);
    if (update == PanelUpdate::kNone) continue;
    if (p <= 4 && ws.panel(p + 4).zoom_active) {
      const bool linked = ZoomWindowsLinked(ws, p);
      ClearZoom(app, p);
      if (linked) ClearZoom(app, PartnerPanel(p));
    }
    if (update == PanelUpdate::kRecompute) ComputePanel(app, p);
    RefreshPanel(app, p);
  }
}

bool ReloadParameters(Application& app) {
  if (!app.parameters_read()) return false;
  Workspace& ws = app.ws();
  const bool read = ReadSettingsFile(ws.params, app.work_folder());
  app.set_parameters_read(read);
  RecomputeAll(app);
  // Without data Recompute all returns at once; the list still shows the
  // values read.
  if (!ws.data_loaded) SelectAgain(app);
  return read;
}

}  // namespace qv
