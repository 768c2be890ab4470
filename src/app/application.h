// app/application.h - the application object: the one workspace, the view, and the command
// boundary.
#ifndef QUORVEX_APP_APPLICATION_H
#define QUORVEX_APP_APPLICATION_H

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/edit_history.h"
#include "app/interaction_state.h"
#include "app/panel_backup.h"
#include "app/view.h"
#include "model/parameter_rules.h"
#include "model/workspace.h"
#include "render/draw_panel.h"

namespace qv {

// Uniform numbers in [0, 1) from a generator seeded from the clock.
UnitRandom ClockSeededRandom();

// Owns the workspace for the life of the program and reaches the user only
// through a View. Every command the user gives runs through RunCommand, the
// one place where a failed computation becomes a message.
class Application {
 public:
  // Without a view the application works silently until one is attached.
  // Without a random source it takes ClockSeededRandom.
  explicit Application(View* view = nullptr, UnitRandom random = {});
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  Workspace& ws() { return *ws_; }
  const Workspace& ws() const { return *ws_; }
  View& view() { return *view_; }
  void AttachView(View& view) { view_ = &view; }

  // The next uniform number in [0, 1): the busy texts, the paint jokes and
  // the status line draw from it.
  double Random() { return random_(); }
  const UnitRandom& random() const { return random_; }

  // Runs one user command. A CapacityError, ComputationError or IoError ends
  // it: the panel being computed keeps its previous series, the busy state is
  // ended, and the view shows one message. Returns whether the command ran to
  // its end.
  bool RunCommand(const std::function<void()>& command);
  // The same, with the failure handed to `report` instead of a message box:
  // for what runs while the mouse drags, which a modal box would end.
  bool RunCommand(const std::function<void()>& command,
                  const std::function<void(const std::string&)>& report);

  // Set by the mouse code while a zoom window is dragged: the costly zoom
  // transforms wait for the release.
  bool zoom_moving() const { return zoom_moving_; }
  void set_zoom_moving(bool moving) { zoom_moving_ = moving; }

  // The folder of the settings files, and whether the last reading of the
  // parameter file succeeded (Reload parameters depends on it).
  const std::string& work_folder() const { return work_folder_; }
  void set_work_folder(std::string folder) { work_folder_ = std::move(folder); }
  bool parameters_read() const { return parameters_read_; }
  void set_parameters_read(bool read) { parameters_read_ = read; }

  // Whether some panel shows a colour map, as of the last update.
  const ColourMapFlags& colour_map_flags() const { return colour_map_flags_; }
  void set_colour_map_flags(const ColourMapFlags& flags) { colour_map_flags_ = flags; }

  // The texts of the statistics list as last shown.
  StatisticsList& statistics_list() { return statistics_list_; }
  const StatisticsList& statistics_list() const { return statistics_list_; }

  // The row of the parameter list that is selected (1..15).
  int parameter_row() const { return parameter_row_; }
  void set_parameter_row(int row) { parameter_row_ = row; }

  bool busy() const { return busy_; }
  void set_busy(bool busy) { busy_ = busy; }

  PanelBackup& panel_backup() { return backup_; }

  // The mouse, the time-scale controls, the folder scan and the statistics
  // copy between one event and the next.
  InteractionState& interaction() { return interaction_; }
  const InteractionState& interaction() const { return interaction_; }

  // The edits since the data were loaded, and the spike-train files this
  // run has written (by their absolute paths): saving over one of those
  // needs no confirmation.
  EditHistory& edit_history() { return edit_history_; }
  const EditHistory& edit_history() const { return edit_history_; }
  EditTarget edit_target() { return {*ws_, interaction_.time_scale}; }
  std::set<std::string>& files_written() { return files_written_; }

 private:
  class SilentView;

  std::unique_ptr<Workspace> ws_;
  std::unique_ptr<SilentView> silent_view_;
  View* view_;
  UnitRandom random_;
  bool zoom_moving_ = false;
  std::string work_folder_;
  bool parameters_read_ = false;
  ColourMapFlags colour_map_flags_;
  StatisticsList statistics_list_;
  int parameter_row_ = 1;
  bool busy_ = false;
  PanelBackup backup_;
  InteractionState interaction_;
  EditHistory edit_history_;
  std::set<std::string> files_written_;
};

}  // namespace qv

#endif  // QUORVEX_APP_APPLICATION_H
