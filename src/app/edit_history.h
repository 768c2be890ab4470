// app/edit_history.h - the steps that undo and redo the edits of spike trains, markers and
// sections.
#ifndef QUORVEX_APP_EDIT_HISTORY_H
#define QUORVEX_APP_EDIT_HISTORY_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TimeScaleControls;
struct Workspace;

// What an edit may change: the workspace and the time-scale controls, which
// the preparation of spike data puts back to the whole recording.
struct EditTarget {
  Workspace& ws;
  TimeScaleControls& time_scale;
};

// The history of the edits since the data were loaded. An edit is taken as
// the difference between the state at Begin and the state at Commit, so a
// command needs no knowledge of the history beyond those two calls: a step
// keeps the values of the single fields that changed (both sides) and, of
// the spike, trial, marker and section lists, only the stretch of each list
// that differs. Undo and Redo exchange that stretch with the list, so a step
// holds one copy of it; the single fields are set to their recorded side, so
// that a setting changed outside the history since (a parameter, a panel's
// analysis) is left alone unless the step itself changed it.
class EditHistory {
 public:
  // The history keeps at least kMinSteps steps; beyond that it drops the
  // oldest once it holds kMaxSteps or more than kByteBudget bytes.
  static constexpr std::size_t kMinSteps = 50;
  static constexpr std::size_t kMaxSteps = 100;
  static constexpr std::size_t kByteBudget = std::size_t{512} << 20;

  EditHistory();
  ~EditHistory();
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // Notes the state before an edit named `name` ("Remove oversampled
  // spikes"). An edit still open is committed first.
  void Begin(EditTarget target, std::string name);
  bool pending() const { return pending_; }
  const std::string& pending_name() const { return pending_name_; }
  // Ends the open edit: a step when anything changed (the steps that were
  // undone are dropped then), nothing otherwise. Returns whether a step was
  // recorded.
  bool Commit(EditTarget target);

  bool CanUndo() const { return !pending_ && position_ > 0; }
  bool CanRedo() const { return !pending_ && position_ < steps_.size(); }
  // The names of the step that Undo and Redo would take; empty when none.
  std::string_view UndoName() const;
  std::string_view RedoName() const;
  // Put the state back to before, or again to after, the last step undone
  // or done. The caller recomputes what depends on the data. Return false
  // when there is no such step.
  bool Undo(EditTarget target);
  bool Redo(EditTarget target);

  // Another file replaces the data: no step reaches it, and it is unchanged.
  void Clear();

  // The data as they are now are what the file on disk holds.
  void MarkSaved();
  // Whether a step that touched what a spike-train file stores (names,
  // markers, spike times and counts, the channel count) lies between the
  // state last saved or loaded and the present one.
  bool Modified() const;

  std::size_t StepCount() const { return steps_.size(); }
  std::size_t UndoableCount() const { return position_; }
  // Bytes held by step n (0 = the oldest), and by all steps.
  std::size_t StepBytes(std::size_t n) const;
  std::size_t TotalBytes() const;

  struct Step;
  struct Snapshot;

 private:
  void Drop();

  std::vector<std::unique_ptr<Step>> steps_;
  std::size_t position_ = 0;  // steps_[0 .. position_) are in effect
  // The position at the last save or load; -1 when that state is out of
  // reach (dropped, or on a branch a new edit replaced).
  std::ptrdiff_t saved_ = 0;
  bool pending_ = false;
  std::string pending_name_;
  std::unique_ptr<Snapshot> before_;  // kept between edits: its lists are large
};

}  // namespace qv

#endif  // QUORVEX_APP_EDIT_HISTORY_H
