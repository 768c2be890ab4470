// tests/app/fake_view.h - a View that records every call, for tests of the application logic.
#ifndef QUORVEX_TESTS_APP_FAKE_VIEW_H
#define QUORVEX_TESTS_APP_FAKE_VIEW_H

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/control_states.h"
#include "app/time_scale.h"
#include "app/view.h"
#include "io/unit_source.h"
#include "render/draw_panel.h"

namespace qv::test_support {

// Records what the application asks of the window: every call in order as
// one line of text in `calls` ("RepaintPanel 3", "SetStatusText 0 Idle"),
// and the latest state of each control in the fields below. Escape answers
// come from `escape_answers`, front first (false once it is empty).
class FakeView : public View {
 public:
  void RepaintPanel(int panel) override {
    repaints.push_back(panel);
    Record("RepaintPanel " + std::to_string(panel));
  }
  void SetStatusText(int field, const std::string& text) override {
    status.at(static_cast<std::size_t>(field)) = text;
    Record("SetStatusText " + std::to_string(field) + " " + text);
  }
  void ShowMessage(const std::string& title, const std::string& text) override {
    messages.push_back(text);
    Record("ShowMessage " + title + ": " + text);
  }
  void SetCaption(const std::string& text) override {
    caption = text;
    Record("SetCaption " + text);
  }
  void SetBusyCursor(bool on) override {
    busy_cursor = on;
    Record(std::string("SetBusyCursor ") + (on ? "on" : "off"));
  }
  void SetProgress(int percent) override {
    progress.push_back(percent);
    Record("SetProgress " + std::to_string(percent));
  }
  bool EscapePressed() override {
    ++escape_polls;
    if (escape_answers.empty()) return false;
    const bool answer = escape_answers.front();
    escape_answers.pop_front();
    return answer;
  }
  void SetPanelLabel(int panel, const std::string& label, const std::string& channels) override {
    labels.at(static_cast<std::size_t>(panel - 1)) = {label, channels};
    Record("SetPanelLabel " + std::to_string(panel) + " " + label + " | " + channels);
  }
  void ShowStatistics(const StatisticsList& list) override {
    statistics = list;
    ++statistics_shown;
    Record("ShowStatistics");
  }
  void ShowParameters(const std::array<ParameterListRow, kParameterRows>& rows,
                      int selected_row) override {
    parameters = rows;
    parameter_row = selected_row;
    Record("ShowParameters " + std::to_string(selected_row));
  }

  void ApplyControlStates(const ControlStates& states) override {
    controls.Merge(states);
    Record("ApplyControlStates");
  }
  void ShowSelectedPanel(int panel) override {
    selected_shown = panel;
    Record("ShowSelectedPanel " + std::to_string(panel));
  }
  void SetTimeScale(const TimeScaleControls& c) override {
    time_scale = c;
    Record("SetTimeScale " + std::to_string(c.resolution) + " " + std::to_string(c.position));
  }
  void SetPanelArrangement(int arrangement) override {
    panel_arrangement = arrangement;
    Record("SetPanelArrangement " + std::to_string(arrangement));
  }
  std::optional<std::string> AskOpenFile(const std::string& title, int filter) override {
    Record("AskOpenFile " + std::to_string(filter) + " " + title);
    return Next(open_answers);
  }
  // The chooser records the units it was shown and its preset; an answer
  // left empty ("unit_answers" holds nullopt) cancels it.
  std::optional<UnitChoice> AskUnitChoice(const UnitSource& source,
                                          const UnitChoice& preset) override {
    chooser_unit_count = source.units().size();
    chooser_preset = preset;
    Record("AskUnitChoice " + source.path());
    return Next(unit_answers);
  }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    Record("AskYesNo " + title + " | " + text);
    if (yes_no_answers.empty()) return false;
    const bool a = yes_no_answers.front();
    yes_no_answers.pop_front();
    return a;
  }
  std::optional<Colour> AskColour(Colour initial) override {
    Record("AskColour " + std::to_string(initial));
    return Next(colour_answers);
  }
  std::optional<std::string> AskText(const std::string& caption, const std::string& description,
                                     const std::string& text) override {
    Record("AskText " + caption + " | " + description + " | " + text);
    return Next(text_answers);
  }
  std::optional<std::string> AskSaveFile(const std::string& title,
                                         const std::string& suggested) override {
    Record("AskSaveFile " + title + " | " + suggested);
    return Next(save_answers);
  }
  UnsavedAnswer AskUnsavedChanges(const std::string& title, const std::string& text) override {
    Record("AskUnsavedChanges " + title + ": " + text);
    const std::optional<UnsavedAnswer> a = Next(unsaved_answers);
    return a ? *a : UnsavedAnswer::kCancel;
  }
  bool AskReplaceFile(const std::string& title, const std::string& text) override {
    Record("AskReplaceFile " + title + ": " + text);
    const std::optional<bool> a = Next(replace_answers);
    return a && *a;
  }
  bool ShowOptionsDialog(bool animation_page) override {
    Record(std::string("ShowOptionsDialog") + (animation_page ? " animation" : ""));
    return options_answer;
  }
  void ShowHelpTopic(const std::string& topic) override { Record("ShowHelpTopic " + topic); }
  void ShowAboutBox() override { Record("ShowAboutBox"); }
  void SetClipboardText(const std::string& text) override {
    clipboard = text;
    Record("SetClipboardText");
  }
  void CopyPanelPicture(int panel) override { Record("CopyPanelPicture " + std::to_string(panel)); }
  void CloseWindow() override { Record("CloseWindow"); }

  // Whether a call was recorded whose text starts with `prefix`.
  bool Called(const std::string& prefix) const {
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // How often panel p was repainted.
  int RepaintCount(int p) const {
    int n = 0;
    for (int r : repaints) n += r == p;
    return n;
  }
  void Forget() {
    calls.clear();
    repaints.clear();
    messages.clear();
    progress.clear();
  }

  std::vector<std::string> calls;
  std::vector<int> repaints;
  std::vector<std::string> messages;
  std::array<std::string, 4> status{};
  std::string caption;
  bool busy_cursor = false;
  std::vector<int> progress;
  std::deque<bool> escape_answers;
  int escape_polls = 0;
  std::array<std::pair<std::string, std::string>, 8> labels{};
  StatisticsList statistics;
  int statistics_shown = 0;
  std::array<ParameterListRow, kParameterRows> parameters{};
  int parameter_row = 0;
  ControlStates controls;  // the latest state of every control the application set
  int selected_shown = 0;
  TimeScaleControls time_scale;
  int panel_arrangement = 0;
  // Answers of the dialogs, front first; a dialog with no answer left is cancelled.
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<Colour>> colour_answers;
  std::deque<std::optional<std::string>> text_answers;
  std::deque<std::optional<std::string>> save_answers;
  std::deque<std::optional<UnsavedAnswer>> unsaved_answers;  // none left: cancelled
  std::deque<std::optional<bool>> replace_answers;           // none left: not replaced
  bool options_answer = false;
  std::deque<std::optional<UnitChoice>> unit_answers;
  std::deque<bool> yes_no_answers;
  std::size_t chooser_unit_count = 0;
  UnitChoice chooser_preset;
  std::string clipboard;

 private:
  void Record(std::string line) { calls.push_back(std::move(line)); }
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> a = std::move(answers.front());
    answers.pop_front();
    return a;
  }
};

// A random source that hands out the given numbers in turn and then 0.5, so
// that every "one time in ten" choice of a test is decided by the test.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<double> values = {}) : values_(std::move(values)) {}
  UnitRandom Source() {
    return [this]() {
      if (next_ < values_.size()) return values_[next_++];
      return 0.5;
    };
  }
  void Then(std::vector<double> values) {
    values_ = std::move(values);
    next_ = 0;
  }

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
};

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_APP_FAKE_VIEW_H
