// app/startup.cpp - start-up from the work folder, shut-down, and the layout of the panels.
#include "app/startup.h"

#include "app/application.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/statistics_readouts.h"
#include "io/binary_io.h"
#include "io/ddf_file.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {

StartupResult StartUp(Application& app, const std::string& work_folder) {
  Workspace& ws = app.ws();
  StartupResult result;
  app.set_work_folder(work_folder);
  if (!work_folder.empty()) {
    // A settings file that cannot be read (a folder or a pipe of its name, a
    // file too large for its kind) is passed over like one with wrong values:
    // the program starts with the defaults for it and says why.
    const auto read = [&result](const auto& read_file) {
      try {
        read_file();
      } catch (const IoError& e) {
        result.warnings.push_back(std::string(e.what()) + "; the file is ignored");
      }
    };
    read([&] { result.window = ReadDesktopFile(ws, work_folder, &result.warnings); });
    read([&] {
      app.set_parameters_read(ReadSettingsFile(ws.params, work_folder, &result.warnings));
    });
    read([&] { ReadRecentFiles(ws, work_folder, &result.warnings); });
    // What a killed write of an earlier run left behind.
    RemoveStaleTemporaryFiles(work_folder);
  }
  ClearStatistics(app);
  PanelSelect(app, 1);
  return result;
}

std::string ShutDown(Application& app) {
  Workspace& ws = app.ws();
  std::string error;
  if (!app.work_folder().empty()) {
    try {
      WriteRecentFiles(ws, app.work_folder());
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (ws.data_loaded)
    app.RunCommand([&] {
      for (int k = 1; k <= 4; ++k) ClearZoom(app, k);
    });
  CloseDdfFile(ws);
  return error;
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

}  // namespace qv
