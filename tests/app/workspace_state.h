// tests/app/workspace_state.h - the whole state of an application, captured to compare two moments.
#ifndef QUORVEX_TESTS_APP_WORKSPACE_STATE_H
#define QUORVEX_TESTS_APP_WORKSPACE_STATE_H

#include <bit>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/application.h"
#include "model/workspace.h"

namespace qv::test_support {

// Every value of the workspace a user could tell apart, and the time-scale
// controls, flattened into named entries: numbers by their bits, so that a
// comparison is bit for bit. Whole lists are taken, beyond their counts as
// well (the precision list lives past the trials of channel 1). Left out are
// the working lists the analyses overwrite at will (scratch, index list) and
// what the last paint, readout or burst computation left behind (drawing
// scale, statistics, the number of burst list entries).
class WorkspaceState {
 public:
  // Copies everything, so later changes to the application leave the snapshot alone. The order of
  // the calls matters: Differences pairs entries by position, and a new field may go anywhere as
  // long as every capture adds it.
  explicit WorkspaceState(Application& app) {
    const Workspace& ws = app.ws();
    Add("channel_count", ws.channel_count);
    Add("data_loaded", ws.data_loaded);
    Add("data_file_path", ws.data_file_path);
    Add("T", ws.recording_duration);
    Add("t0", ws.t0);
    Add("t1", ws.t1);
    Add("W", ws.window_width);
    Add("post_stimulus_mode", ws.post_stimulus_mode);
    Add("selected_panel", ws.selected_panel);
    Add("parameter_id", ws.parameter_id);
    Add("panel_arrangement", ws.panel_arrangement);
    Add("burst_onsets_only", ws.burst_onsets_only);
    Add("ddf_open", ws.ddf_open);
    Add("inw_loaded", ws.inw_loaded);
    Add("inw_dt", ws.inw_dt);
    Add("last_waveform_path", ws.last_waveform_path);
    Add("ascii_import_path", ws.ascii_import_path);
    Add("last_native_name", ws.last_native_name);
    Add("last_ascii_name", ws.last_ascii_name);
    Add("calculation_succeeded", ws.calculation_succeeded);
    Add("epoch_label_count", ws.epoch_label_count);
    // All label slots are taken, so a leftover past epoch_label_count shows as a difference too.
    for (const std::string& l : ws.epoch_labels) Add("epoch_label", l);
    Add("recent_file_count", ws.recent_file_count);
    for (const std::string& f : ws.recent_files) Add("recent_file", f);
    Add("background_colour", ws.background_colour);
    Add("axis_colour", ws.axis_colour);
    // The element type is spelled out because a span parameter cannot be deduced from an array
    // row.
    for (const auto& row : ws.graph_colours) AddList<Colour>("graph colours", row);
    // Parameters and options are kept whole and compared with their own ==, so a difference is
    // reported without the field that caused it.
    parameters_ = ws.params;
    options_ = ws.options;
    const TimeScaleControls& ts = app.interaction().time_scale;
    Add("UpDown1", ts.resolution);
    Add("ScrollBar1", ts.position);
    Add("ScrollBar1 enabled", ts.position_enabled);
    for (int c = 1; c <= kMaxChannels; ++c) {
      const Channel& ch = ws.channel(c);
      const std::string at = "channel " + std::to_string(c) + " ";
      Add(at + "name", ch.name);
      Add(at + "count", ch.spikes.count);
      AddList<double>(at + "spike times", ch.spikes.times.all());
      Add(at + "E", ch.end_time);
      Add(at + "B", ch.burst_threshold);
      AddList<std::uint16_t>(at + "trial numbers", ch.trials.all());
      Add(at + "trial_count", ch.trial_count);
      Add(at + "marker_count", ch.marker_count);
      for (const Marker& m : ch.markers) Add(at + "marker", m.time);  // ten
      Add(at + "grayed_count", ch.grayed_count);
      // Sections are flattened to start, end, start, end, so index 5 in a report is the end of the
      // third section.
      std::vector<double> sections;
      for (const GrayedSection& g : ch.grayed) sections.insert(sections.end(), {g.start, g.end});
      AddList<double>(at + "sections", sections);
    }
    for (int p = 1; p <= kPanelCount; ++p) {
      const Panel& pn = ws.panel(p);
      const std::string at = "panel " + std::to_string(p) + " ";
      Add(at + "c0", pn.c0);
      Add(at + "c1", pn.c1);
      Add(at + "computed_first", pn.computed_first);
      Add(at + "computed_second", pn.computed_second);
      Add(at + "graph_type", pn.graph_type);
      Add(at + "plot_type", pn.plot_type);
      Add(at + "kernel", pn.kernel);
      Add(at + "line_style", pn.line_style);
      Add(at + "bin_kernel", pn.bin_kernel);
      Add(at + "standard_bin", pn.standard_bin);
      Add(at + "fourier_mode", pn.fourier_mode);
      Add(at + "stimulus_display", pn.stimulus_display);
      Add(at + "rotation_step", pn.rotation_step);
      Add(at + "x_count", pn.x_count);
      Add(at + "y_count", pn.y_count);
      // Unlike the channel lists, the series are bounded by their counts; what lies beyond them is
      // not compared.
      AddList<double>(at + "x", pn.x.span(0, pn.x_count));
      AddList<double>(at + "y", pn.y.span(0, pn.y_count));
      Add(at + "masked", pn.masked);
      // This entry exists only for a masked panel. If two states differ in masked, the entries
      // after it shift by one and Differences also reports unequal entry counts.
      if (pn.masked) AddList<double>(at + "masked y", pn.masked_y.span(0, pn.y_count));
      Add(at + "y_min", pn.y_min);
      Add(at + "y_max", pn.y_max);
      Add(at + "x_min", pn.x_min);
      Add(at + "x_max", pn.x_max);
      Add(at + "display_first", pn.display_first);
      Add(at + "display_last", pn.display_last);
      Add(at + "zoom_active", pn.zoom_active);
      // The braced list needs one common type, hence the conversions. The six entries share a name
      // and come in the order left, top, right, bottom, first, last.
      for (std::int64_t z :
           {std::int64_t{pn.zoom.left}, std::int64_t{pn.zoom.top}, std::int64_t{pn.zoom.right},
            std::int64_t{pn.zoom.bottom}, std::int64_t{pn.zoom.first}, std::int64_t{pn.zoom.last}})
        Add(at + "zoom", z);
      for (int v :
           {pn.cursors.blue_column, pn.cursors.red_column, pn.cursors.blue_row, pn.cursors.red_row})
        Add(at + "cursor", v);
    }
  }

  // The entries in which the two states differ, one a line (for a list, its
  // first differing index); empty when they are the same.
  std::string Differences(const WorkspaceState& other, int at_most = 8) const {
    std::ostringstream out;
    int shown = 0;
    // These two lines and the entry count use up at_most but are not held back by it: with at_most
    // 1 and both differing, two lines still appear.
    if (!(parameters_ == other.parameters_)) out << "analysis parameters\n", ++shown;
    if (!(options_ == other.options_)) out << "options\n", ++shown;
    if (entries_.size() != other.entries_.size())
      out << "entry count " << entries_.size() << " vs " << other.entries_.size() << "\n", ++shown;
    // Stops at the shorter list; the surplus is covered by the entry count line above.
    for (std::size_t i = 0; i < entries_.size() && i < other.entries_.size() && shown < at_most;
         ++i) {
      const Entry& a = entries_[i];
      const Entry& b = other.entries_[i];
      if (a.name == b.name && a.values == b.values && a.text == b.text) continue;
      ++shown;
      // Differing names mean the two lists are out of step, so both names are printed; for numeric
      // entries the quoted texts are then empty.
      if (a.text != b.text || a.name != b.name) {
        out << a.name << ": \"" << a.text << "\" vs " << b.name << ": \"" << b.text << "\"\n";
        continue;
      }
      // Finds the first differing index. If one list is the beginning of the other, k stops at the
      // shorter length: 1, 2, 3 against 1, 2 gives "[2]: 3 vs (none)".
      std::size_t k = 0;
      while (k < a.values.size() && k < b.values.size() && a.values[k] == b.values[k]) ++k;
      out << a.name;
      if (a.values.size() != 1 || b.values.size() != 1) out << " [" << k << "]";
      out << ": " << a.Shown(k) << " vs " << b.Shown(k) << "\n";
    }
    return out.str();
  }

 private:
  // One captured value or list. Numbers go into values and strings into text, with the other left
  // empty; is_double only decides how the bits are printed.
  struct Entry {
    std::string name;
    std::vector<std::uint64_t> values;
    std::string text;
    bool is_double = false;
    // Doubles are shown with their bits as well, since to_string keeps six decimals and two values
    // differing in the last place would look alike.
    std::string Shown(std::size_t k) const {
      if (k >= values.size()) return "(none)";
      return is_double ? std::to_string(std::bit_cast<double>(values[k])) + " (bits " +
                             std::to_string(values[k]) + ")"
                       : std::to_string(static_cast<std::int64_t>(values[k]));
    }
  };
  // Comparing bits makes 0.0 and -0.0 differ, while a NaN equals a NaN of the same bits.
  void Add(const std::string& name, double v) {
    entries_.push_back({name, {std::bit_cast<std::uint64_t>(v)}, {}, true});
  }
  void Add(const std::string& name, std::int64_t v) {
    entries_.push_back({name, {static_cast<std::uint64_t>(v)}, {}, false});
  }
  // An int converts equally well to double and to std::int64_t, so without this overload such a
  // call would be ambiguous.
  void Add(const std::string& name, int v) { Add(name, std::int64_t{v}); }
  void Add(const std::string& name, std::uint32_t v) { Add(name, std::int64_t{v}); }
  // A string literal passed as the value would land here, because pointer to bool beats the
  // conversion to std::string; pass a std::string.
  void Add(const std::string& name, bool v) { Add(name, std::int64_t{v ? 1 : 0}); }
  void Add(const std::string& name, const std::string& v) {
    entries_.push_back({name, {}, v, false});
  }
  // T has to be named by the caller. Elements other than double are cast to 64 bits, and a
  // negative one comes back with its sign when Shown casts it to signed.
  template <typename T>
  void AddList(const std::string& name, std::span<const T> list) {
    Entry e{name, {}, {}, std::is_same_v<T, double>};
    e.values.reserve(list.size());
    for (const T& v : list) {
      if constexpr (std::is_same_v<T, double>)
        e.values.push_back(std::bit_cast<std::uint64_t>(v));
      else
        e.values.push_back(static_cast<std::uint64_t>(v));
    }
    entries_.push_back(std::move(e));
  }

  std::vector<Entry> entries_;
  Parameters parameters_;
  Options options_;
};

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_APP_WORKSPACE_STATE_H
