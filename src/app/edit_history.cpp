// app/edit_history.cpp - the steps that undo and redo the edits of spike trains, markers and
// sections.
#include "app/edit_history.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/time_scale.h"
#include "model/workspace.h"

namespace qv {
namespace {

// A single field's value: numbers by their bits, so that a time comes back
// bit for bit (a negative zero stays one).
using Value = std::variant<std::uint64_t, std::string>;

// Encode and Decode must take the same branch for a type, since std::get throws when the variant
// holds the other alternative. Comparing doubles by their bits also means that an unchanged NaN
// equals itself and records nothing, whereas a change from 0.0 to -0.0 counts as one.
template <typename T>
Value Encode(const T& v) {
  // Types other than std::string and double go through int64_t, so negative integers keep their
  // sign on the way back: -1 is stored as all ones and decodes to -1.
  if constexpr (std::is_same_v<T, std::string>)
    return v;
  else if constexpr (std::is_same_v<T, double>)
    return std::bit_cast<std::uint64_t>(v);
  else
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

template <typename T>
void Decode(const Value& v, T& out) {
  if constexpr (std::is_same_v<T, std::string>)
    out = std::get<std::string>(v);
  else if constexpr (std::is_same_v<T, double>)
    out = std::bit_cast<double>(std::get<std::uint64_t>(v));
  else if constexpr (std::is_same_v<T, bool>)
    out = std::get<std::uint64_t>(v) != 0;
  else
    out = static_cast<T>(static_cast<std::int64_t>(std::get<std::uint64_t>(v)));
}

enum class Scope { kWorkspace, kTimeScale, kChannel, kPanel };

// Picks at compile time the object that holds a field, so each scope can return a reference to a
// different type. The index counts from 1 for channels and panels and is ignored for the other two
// scopes.
template <Scope S>
auto& Owner(EditTarget& t, int i) {
  if constexpr (S == Scope::kWorkspace)
    return t.ws;
  else if constexpr (S == Scope::kTimeScale)
    return t.time_scale;
  else if constexpr (S == Scope::kChannel)
    return t.ws.channel(i);
  else
    return t.ws.panel(i);
}

// One row of kFields. The plain function pointers let Begin, Commit and Step::Set handle fields of
// different types in one loop.
struct Field {
  Scope scope;
  bool stored_in_file;  // a spike-train file keeps it
  Value (*get)(EditTarget&, int);
  void (*set)(EditTarget&, int, const Value&);
};

// Builds both accessors from the one kRef, so reading and writing cannot name different members.
// The lambdas capture nothing, which is what lets them convert to function pointers.
template <Scope S, bool kInFile, auto kRef>
constexpr Field MakeField() {
  return {S, kInFile, [](EditTarget& t, int i) -> Value { return Encode(kRef(Owner<S>(t, i))); },
          [](EditTarget& t, int i, const Value& v) { Decode(v, kRef(Owner<S>(t, i))); }};
}

constexpr Scope kW = Scope::kWorkspace, kT = Scope::kTimeScale, kC = Scope::kChannel,
                kP = Scope::kPanel;

// The single fields an edit can change: the spike-train edits themselves,
// what the preparation of spike data derives from them (end times, T, the
// time window, the burst thresholds, SDDt, post-stimulus mode and the panel
// layout it may restore), what Detect bursts does to the burst panels, and
// the hiding of grayed sections that the section commands switch off.
// RecomputeAll, which every edit ends with, takes the zoom windows away.
// One row a field, kept as written.
// clang-format off
const Field kFields[] = {
    MakeField<kW, true, [](auto& w) -> auto& { return w.channel_count; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.recording_duration; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.t0; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.t1; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.window_width; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.post_stimulus_mode; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.burst_onsets_only; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.selected_panel; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.params.sample_step; }>(),
    MakeField<kW, false, [](auto& w) -> auto& { return w.options.hide_grayed; }>(),
    MakeField<kT, false, [](auto& s) -> auto& { return s.resolution; }>(),
    MakeField<kT, false, [](auto& s) -> auto& { return s.position; }>(),
    MakeField<kT, false, [](auto& s) -> auto& { return s.position_enabled; }>(),
    MakeField<kC, true, [](auto& c) -> auto& { return c.name; }>(),
    MakeField<kC, true, [](auto& c) -> auto& { return c.spikes.count; }>(),
    MakeField<kC, false, [](auto& c) -> auto& { return c.end_time; }>(),
    MakeField<kC, false, [](auto& c) -> auto& { return c.burst_threshold; }>(),
    MakeField<kC, false, [](auto& c) -> auto& { return c.trial_count; }>(),
    MakeField<kC, true, [](auto& c) -> auto& { return c.marker_count; }>(),
    MakeField<kC, false, [](auto& c) -> auto& { return c.grayed_count; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.c0; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.c1; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.graph_type; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.plot_type; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.kernel; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.line_style; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.bin_kernel; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.standard_bin; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.fourier_mode; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.stimulus_display; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.rotation_step; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom_active; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.left; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.top; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.right; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.bottom; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.first; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.zoom.last; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.cursors.blue_column; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.cursors.red_column; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.cursors.blue_row; }>(),
    MakeField<kP, false, [](auto& p) -> auto& { return p.cursors.red_row; }>(),
};
// clang-format on

// The indexes a field of the scope has: one for the workspace and the
// time-scale controls, 1..8 for channels and panels.
int FirstIndex(Scope s) { return s == Scope::kChannel || s == Scope::kPanel ? 1 : 0; }
// The last index is included in the loops: a scope with a single owner runs once, from 0 to 0.
int LastIndex(Scope s) {
  return s == Scope::kChannel ? kMaxChannels : s == Scope::kPanel ? kPanelCount : 0;
}

// The lists of a channel, whole, as bytes. Entries past a count are kept as
// well: in post-stimulus mode the upper half of channel 1's spike list holds
// the precision list, and a list that shrank keeps its old tail.
struct List {
  // Carried into the step by Commit when this list differs, so that Modified can tell edits of the
  // file's contents from others.
  bool stored_in_file;
  // The span lies over the channel's own storage, so writing through it changes the channel. Its
  // length must not vary between Begin and Commit, because the two states are compared byte by
  // byte over the same length.
  std::span<std::byte> (*bytes)(Channel&);
};

const List kLists[] = {
    {true,
     [](Channel& c) -> std::span<std::byte> {
       return std::as_writable_bytes(c.spikes.times.all());
     }},
    {false,
     [](Channel& c) -> std::span<std::byte> { return std::as_writable_bytes(c.trials.all()); }},
    {true,
     [](Channel& c) -> std::span<std::byte> {
       return std::as_writable_bytes(std::span(c.markers));
     }},
    {false,
     [](Channel& c) -> std::span<std::byte> {
       return std::as_writable_bytes(std::span(c.grayed));
     }},
};
constexpr int kListCount = static_cast<int>(std::size(kLists));

// The channel counts from 1, while the list is an index into kLists counting from 0.
std::span<std::byte> ListBytes(Workspace& ws, int channel, int list) {
  return kLists[list].bytes(ws.channel(channel));
}

// Where two byte runs of the same length first and last differ, compared a
// page at a time: the spike lists are a megabyte each.
std::size_t FirstDifference(const std::byte* a, const std::byte* b, std::size_t n) {
  constexpr std::size_t kChunk = 4096;
  // With 10000 bytes that first differ at 5000, the first page matches, the second does not, and
  // the byte loop walks from 4096 to 5000. Equal runs give n.
  std::size_t i = 0;
  while (i + kChunk <= n && std::memcmp(a + i, b + i, kChunk) == 0) i += kChunk;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Returns one past the last differing byte, or 0 for equal runs. With 10000 bytes that last differ
// at 5000, the page from 5904 matches, the one from 1808 does not, and the byte loop walks down
// from 5904 to 5001.
std::size_t EndOfDifference(const std::byte* a, const std::byte* b, std::size_t n) {
  constexpr std::size_t kChunk = 4096;
  std::size_t end = n;
  while (end >= kChunk && std::memcmp(a + end - kChunk, b + end - kChunk, kChunk) == 0)
    end -= kChunk;
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end;
}

// An estimate of what a value holds outside its own object. Numbers add nothing, and a string
// whose capacity is no larger than the string object is taken to be covered by sizeof(Change)
// already.
std::size_t ValueBytes(const Value& v) {
  const std::string* s = std::get_if<std::string>(&v);
  return s == nullptr ? 0 : s->capacity() > sizeof(std::string) ? s->capacity() : 0;
}

}  // namespace

// The state at Begin, stored flat without keys: Commit must walk fields, indexes and lists in
// exactly the order in which Begin wrote them.
struct EditHistory::Snapshot {
  std::vector<Value> values;                  // kFields in order, each over its indexes
  std::vector<std::vector<std::byte>> lists;  // channel-major, kLists in order
};

struct EditHistory::Step {
  // One field at one index. Both sides are kept because the field is assigned, not exchanged, so
  // neither value can be recovered from the workspace later.
  struct Change {
    std::uint16_t field;
    std::uint8_t index;
    Value before, after;
  };
  // A stretch of one list: the bytes the list does not hold at present,
  // exchanged with it by Undo and Redo.
  struct Stretch {
    // Counts from 1, as Workspace::channel expects; the list below is an index into kLists.
    std::uint8_t channel;
    std::uint8_t list;
    std::size_t offset;
    // Also gives the length of the stretch. After Commit or Redo these are the bytes from before
    // the edit, after Undo those from after it.
    std::vector<std::byte> bytes;
  };

  std::string name;
  std::vector<Change> changes;
  std::vector<Stretch> stretches;
  bool stored_in_file = false;

  // Counts capacities rather than sizes, since the byte budget concerns memory really held.
  std::size_t Bytes() const {
    std::size_t n = sizeof(Step) + (name.capacity() > sizeof(std::string) ? name.capacity() : 0);
    n += changes.capacity() * sizeof(Change);
    for (const Change& c : changes) n += ValueBytes(c.before) + ValueBytes(c.after);
    n += stretches.capacity() * sizeof(Stretch);
    for (const Stretch& s : stretches) n += s.bytes.capacity();
    return n;
  }

  // Its own inverse, so the same call serves both directions, provided Undo and Redo of a step
  // alternate. If a list byte was 5 and the edit made it 7, the step holds 5; Undo puts 5 in the
  // list and 7 in the step, and Redo swaps them back.
  void Exchange(Workspace& ws) {
    for (Stretch& s : stretches) {
      std::span<std::byte> list = ListBytes(ws, s.channel, s.list);
      std::swap_ranges(s.bytes.begin(), s.bytes.end(),
                       list.begin() + static_cast<std::ptrdiff_t>(s.offset));
    }
  }
  // The target is passed by value but consists of references, so the writes reach the caller's
  // workspace and time-scale controls.
  void Set(EditTarget t, bool after) {
    for (const Change& c : changes) kFields[c.field].set(t, c.index, after ? c.after : c.before);
  }
};

// Constructor and destructor are defined here because the unique_ptr members need Step and
// Snapshot to be complete types when they destroy them.
EditHistory::EditHistory() = default;
EditHistory::~EditHistory() = default;

void EditHistory::Begin(EditTarget target, std::string name) {
  // Must come before the snapshot is overwritten: the open edit is still measured against it and
  // still needs the old pending_name_.
  if (pending_) Commit(target);
  if (!before_) before_ = std::make_unique<Snapshot>();
  Snapshot& s = *before_;
  // Clearing, like the assign below, keeps the memory of the previous snapshot for reuse.
  s.values.clear();
  for (const Field& f : kFields)
    for (int i = FirstIndex(f.scope); i <= LastIndex(f.scope); ++i)
      s.values.push_back(f.get(target, i));
  s.lists.resize(static_cast<std::size_t>(kMaxChannels * kListCount));
  for (int c = 1; c <= kMaxChannels; ++c) {
    for (int l = 0; l < kListCount; ++l) {
      const std::span<const std::byte> bytes = ListBytes(target.ws, c, l);
      // With four lists a channel, the markers of channel 3 (list 2) are at (3 - 1) * 4 + 2 = 10.
      std::vector<std::byte>& copy = s.lists[static_cast<std::size_t>((c - 1) * kListCount + l)];
      copy.assign(bytes.begin(), bytes.end());
    }
  }
  // Set once the snapshot is complete. From here until Commit or Clear, CanUndo and CanRedo are
  // false.
  pending_ = true;
  pending_name_ = std::move(name);
}

// Compares the present state with the snapshot and builds the step aside, so the history is not
// touched until a difference is known.
bool EditHistory::Commit(EditTarget target) {
  if (!pending_) return false;
  // The edit is closed even if nothing turns out to have changed.
  pending_ = false;
  const Snapshot& s = *before_;
  auto step = std::make_unique<Step>();
  // Runs along the flat value list in step with both loops. The ten workspace values take 0 to 9
  // and the three time-scale values 10 to 12, so the name of channel 3 is at 15.
  std::size_t v = 0;
  for (std::size_t f = 0; f < std::size(kFields); ++f) {
    const Field& field = kFields[f];
    for (int i = FirstIndex(field.scope); i <= LastIndex(field.scope); ++i, ++v) {
      Value now = field.get(target, i);
      if (now == s.values[v]) continue;
      step->stored_in_file |= field.stored_in_file;
      step->changes.push_back({static_cast<std::uint16_t>(f), static_cast<std::uint8_t>(i),
                               s.values[v], std::move(now)});
    }
  }
  for (int c = 1; c <= kMaxChannels; ++c) {
    for (int l = 0; l < kListCount; ++l) {
      const std::span<const std::byte> now = ListBytes(target.ws, c, l);
      const std::vector<std::byte>& was =
          s.lists[static_cast<std::size_t>((c - 1) * kListCount + l)];
      const std::size_t first = FirstDifference(now.data(), was.data(), now.size());
      // No difference was found in the whole list, so it adds no stretch.
      if (first == now.size()) continue;
      const std::size_t end = EndOfDifference(now.data(), was.data(), now.size());
      step->stored_in_file |= kLists[l].stored_in_file;
      // One stretch runs from the first to the last difference and includes equal bytes between
      // them: changes at bytes 100 and 900 store the 801 bytes from 100 to 900. Only the old bytes
      // are copied, since the list itself holds the new ones.
      step->stretches.push_back(
          {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(l), first,
           std::vector<std::byte>(was.begin() + static_cast<std::ptrdiff_t>(first),
                                  was.begin() + static_cast<std::ptrdiff_t>(end))});
    }
  }
  // Leaving here keeps the undone steps, so a command that changed nothing does not take Redo
  // away.
  if (step->changes.empty() && step->stretches.empty()) return false;
  step->name = std::move(pending_name_);
  // Releases the spare capacity from growing the vectors, which Bytes would otherwise count
  // against the budget.
  step->changes.shrink_to_fit();
  step->stretches.shrink_to_fit();
  if (position_ < steps_.size()) {
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    // Saved at 5, undone to 3, then edited: the saved state lay on the erased branch and becomes
    // -1. Saved at 3 it stays valid, as the new step starts from it.
    if (saved_ > static_cast<std::ptrdiff_t>(position_)) saved_ = -1;
  }
  steps_.push_back(std::move(step));
  ++position_;
  // Called after the push so that the new step is counted too. At this point position_ equals the
  // number of steps.
  Drop();
  return true;
}

// A hundred steps may stay and the next one pushes out the oldest. The byte budget removes steps
// only while more than fifty are held, so fifty large ones may exceed it.
void EditHistory::Drop() {
  while (steps_.size() > kMaxSteps || (steps_.size() > kMinSteps && TotalBytes() > kByteBudget)) {
    steps_.erase(steps_.begin());
    if (position_ > 0) --position_;
    // Positions count from the oldest step, so they move down with it: 3 becomes 2. A saved
    // position of 0 was the state before the dropped step, which Undo can no longer reach, so it
    // becomes -1.
    saved_ = saved_ > 0 ? saved_ - 1 : -1;
  }
}

// The view points into the step's own name and is good only until that step is dropped or cleared.
std::string_view EditHistory::UndoName() const {
  return CanUndo() ? std::string_view(steps_[position_ - 1]->name) : std::string_view();
}

std::string_view EditHistory::RedoName() const {
  return CanRedo() ? std::string_view(steps_[position_]->name) : std::string_view();
}

bool EditHistory::Undo(EditTarget target) {
  if (!CanUndo()) return false;
  // The index goes down first: at position 3 the step undone is steps_[2], which then becomes the
  // one Redo takes.
  Step& step = *steps_[--position_];
  step.Exchange(target.ws);
  step.Set(target, false);
  return true;
}

bool EditHistory::Redo(EditTarget target) {
  if (!CanRedo()) return false;
  // The mirror of Undo: the step at the position is taken, and the position then moves past it.
  Step& step = *steps_[position_++];
  step.Exchange(target.ws);
  step.Set(target, true);
  return true;
}

void EditHistory::Clear() {
  steps_.clear();
  position_ = 0;
  // Equal to position_, so freshly loaded data count as unmodified.
  saved_ = 0;
  // An open edit is abandoned, not committed: its snapshot describes the data that were replaced.
  // The snapshot's buffers stay for the next Begin.
  pending_ = false;
  pending_name_.clear();
}

void EditHistory::MarkSaved() { saved_ = static_cast<std::ptrdiff_t>(position_); }

// Looks at the steps between the two positions, whichever is the greater: saved at 5 and now at 3,
// it checks steps 3 and 4. Data are not compared, so two edits that cancel each other still count
// as a change, and an edit not yet committed does not count.
bool EditHistory::Modified() const {
  // The saved state cannot be reached by Undo or Redo, so the data count as modified until
  // MarkSaved or Clear.
  if (saved_ < 0) return true;
  const std::size_t saved = static_cast<std::size_t>(saved_);
  for (std::size_t n = std::min(saved, position_); n < std::max(saved, position_); ++n)
    if (steps_[n]->stored_in_file) return true;
  return false;
}

std::size_t EditHistory::StepBytes(std::size_t n) const {
  return n < steps_.size() ? steps_[n]->Bytes() : 0;
}

// Adds up the steps afresh on each call, because an exchange or a drop keeps no running total. The
// snapshot in before_ is not included.
std::size_t EditHistory::TotalBytes() const {
  std::size_t n = 0;
  for (const auto& s : steps_) n += s->Bytes();
  return n;
}

}  // namespace qv
