// app/startup.cpp - start-up from the work folder, the panel layout, and what follows a load.
#include "app/startup.h"

#include "analysis/spike_train.h"
#include "app/application.h"
#include "app/busy.h"
#include "app/dispatcher.h"
#include "app/panel_select.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/paths.h"

namespace qv {

StartupResult StartUp(Application& app, const std::string& work_folder) {
  Workspace& ws = app.ws();
  StartupResult result;
  app.set_work_folder(work_folder);
  if (!work_folder.empty()) {
    result.window = ReadDesktopFile(ws, work_folder, &result.warnings);
    app.set_parameters_read(ReadSettingsFile(ws.params, work_folder, &result.warnings));
    ReadRecentFiles(ws, work_folder, &result.warnings);
  }
  ClearStatistics(app);
  PanelSelect(app, 1);
  return result;
}

WindowLayout LayOutPanels(Application& app, int form_width, int client_height, int caption_height) {
  Workspace& ws = app.ws();
  const WindowLayout layout =
      LayOutWindow(form_width, client_height, ws.panel_arrangement, caption_height);
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    ws.panel(p).width = pl.paint_box.width;
    ws.panel(p).height = pl.paint_box.height;
  }
  if (ws.data_loaded) {
    for (int k = 1; k <= 4; ++k) {
      ClearZoom(app, k);
      Panel& zp = ws.panel(k + 4);
      const int g = zp.graph_type;
      if (g == gt::kIsiFourier || g == gt::kSdfFourier || g == gt::kSddFourier)
        zp.graph_type = SourceGraphType(g);
    }
  }
  return layout;
}

void FinishLoad(Application& app, const std::string& path) {
  Workspace& ws = app.ws();
  ws.burst_onsets_only = false;
  PrepareSpikeData(ws);
  if (UpperExtensionOfPath(path) == "DAT" && ws.options.check_oversampling) {
    ViewProgress progress(app);
    RemoveOversampledSpikes(ws, ws.selected_panel, progress);
  }
  RecomputeAll(app);
}

}  // namespace qv
