// app/command_support.cpp - small steps that many command handlers share.
#include "app/command_support.h"

#include "analysis/spike_train.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/compute_panel.h"
#include "app/recompute.h"
#include "app/time_scale.h"
#include "model/code_tables.h"

namespace qv {

bool PanelHidden(const Workspace& ws, int p) {
  // Panels 7 and 8 are the zoom panels of 3 and 4 (p + 4), so they are hidden along with them.
  return ShowsTwoPanels(ws.panel_arrangement) && (p == 3 || p == 4 || p == 7 || p == 8);
}

void RecomputeWhere(Application& app, const PanelTest& test) { RecomputeWhere(app, {}, test); }

void RecomputeWhere(Application& app, RecomputeWay way, const PanelTest& test) {
  for (int p = 1; p <= kPanelCount; ++p) {
    // The test is asked at each panel's turn, so for panel 6 it already sees whatever computing
    // panel 2 or closing its zoom window has changed.
    if (PanelHidden(app.ws(), p) || !test(app.ws().panel(p))) continue;
    ComputePanel(app, p);
    // ClearZoom takes the number of a full panel, hence the limit to 1..4.
    if (way.clear_zoom && p <= 4) ClearZoom(app, p);
    RefreshPanel(app, p);
  }
}

void RepaintWhere(Application& app, const PanelTest& test) {
  for (int p = 1; p <= kPanelCount; ++p)
    if (!PanelHidden(app.ws(), p) && test(app.ws().panel(p))) app.view().RepaintPanel(p);
}

void ShowSettingMarks(Application& app) { app.view().ApplyControlStates(SettingMarks(app.ws())); }

void ResetTimeScaleControls(Application& app) {
  // A reference into the interaction state: the reset has to reach the stored controls as well as
  // the view.
  TimeScaleControls& c = app.interaction().time_scale;
  ResetTimeScale(c);
  app.view().SetTimeScale(c);
}

void ShowPreparationNote(Application& app) {
  const std::string note = PreparationNote(app.ws());
  if (!note.empty()) app.view().SetStatusText(0, note);
}

void ShowFileWritten(Application& app, const std::string& path) {
  app.view().SetStatusText(0, "Saved " + path);
}

void ShowFilesWritten(Application& app, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::string text = "Saved " + paths.front();
  // Two paths a and b give "Saved a, b" in one message, since a second call would overwrite the
  // first.
  for (std::size_t i = 1; i < paths.size(); ++i) text += ", " + paths[i];
  app.view().SetStatusText(0, text);
}

}  // namespace qv
