// app/control_states.h - the states of menu items, buttons and boxes, by control name.
#ifndef QUORVEX_APP_CONTROL_STATES_H
#define QUORVEX_APP_CONTROL_STATES_H

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// What the application wants a control to look like. Only the aspects that
// are set are meant: a control keeps whatever it shows for the others.
struct ControlState {
  std::optional<bool> enabled;
  std::optional<bool> checked;  // check mark of a menu item
  std::optional<bool> pressed;  // down state of a speed or toggle button
  std::optional<bool> bold;     // caption font of a channel button
  std::optional<bool> visible;
  std::optional<std::string> text;  // caption of an item, text of a box

  bool operator==(const ControlState&) const = default;
};

// Control states keyed by the control's object name ("m_histo", "cbut03").
// Setting an aspect twice keeps the later value, which is how a later rule
// overrides an earlier one.
class ControlStates {
 public:
  ControlState& operator[](std::string_view name);
  const ControlState* Find(std::string_view name) const;
  // The named aspect; nullopt when the control or the aspect is not set.
  std::optional<bool> Enabled(std::string_view name) const;
  std::optional<bool> Checked(std::string_view name) const;
  std::optional<bool> Pressed(std::string_view name) const;
  std::optional<bool> Bold(std::string_view name) const;
  std::optional<bool> Visible(std::string_view name) const;
  std::optional<std::string> Text(std::string_view name) const;

  // The aspects set in `other` replace those of the same controls here.
  void Merge(const ControlStates& other);

  const std::map<std::string, ControlState, std::less<>>& all() const { return states_; }
  bool empty() const { return states_.empty(); }

 private:
  std::map<std::string, ControlState, std::less<>> states_;
};

}  // namespace qv

#endif  // QUORVEX_APP_CONTROL_STATES_H
