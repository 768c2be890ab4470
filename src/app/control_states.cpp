// app/control_states.cpp - the states of menu items, buttons and boxes, by control name.
#include "app/control_states.h"

namespace qv {
namespace {

// Keeps a sparse table of control states by name, where an unset aspect says nothing about the
// control. Writing goes through operator[], which creates missing entries, while the readers go
// through Find, which adds none. Merge lays one table over another, and Take skips the aspects the
// other leaves unset.
template <typename T>
void Take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

}  // namespace

ControlState& ControlStates::operator[](std::string_view name) {
  auto it = states_.find(name);
  // The lookup compares the string_view directly, so a std::string is built only for a new name.
  if (it == states_.end()) it = states_.emplace(std::string(name), ControlState{}).first;
  return it->second;
}

const ControlState* ControlStates::Find(std::string_view name) const {
  const auto it = states_.find(name);
  return it == states_.end() ? nullptr : &it->second;
}

std::optional<bool> ControlStates::Enabled(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->enabled : std::nullopt;
}

std::optional<bool> ControlStates::Checked(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->checked : std::nullopt;
}

std::optional<bool> ControlStates::Pressed(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->pressed : std::nullopt;
}

std::optional<bool> ControlStates::Bold(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->bold : std::nullopt;
}

std::optional<bool> ControlStates::Visible(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->visible : std::nullopt;
}

std::optional<std::string> ControlStates::Text(std::string_view name) const {
  const ControlState* s = Find(name);
  return s ? s->text : std::nullopt;
}

// If m_undo is enabled with text "A" here and `other` sets only its text to "B", it stays enabled
// and shows "B". Controls found only in `other` are added.
void ControlStates::Merge(const ControlStates& other) {
  for (const auto& [name, from] : other.states_) {
    ControlState& into = (*this)[name];
    Take(into.enabled, from.enabled);
    Take(into.checked, from.checked);
    Take(into.pressed, from.pressed);
    Take(into.bold, from.bold);
    Take(into.visible, from.visible);
    Take(into.text, from.text);
  }
}

}  // namespace qv
