// model/workspace.cpp - accessors and the default state of the workspace.
#include "model/workspace.h"

#include <cstring>

#include "model/code_tables.h"

namespace qv {
namespace {

// Every caller counts from 1, so the message fixes the lower bound. As this never returns, the
// accessors can index with n - 1 right after their check.
[[noreturn]] void OutOfRange(const char* what, int n, int max) {
  throw CapacityError(std::string("Range check error: ") + what + " " + std::to_string(n) +
                      " is not in 1.." + std::to_string(max));
}

struct DefaultPanel {
  int graph_type;
  int plot_type;
};
// Indexed by panel number - 1: the first four entries are panels 1..4, the last four the zoomed
// panels 5..8.
constexpr std::array<DefaultPanel, kPanelCount> kDefaultPanels = {{
    {1, 1}, {3, 1}, {30, 1}, {30, 1}, {1, 2}, {1, 4}, {3, 2}, {30, 2},
}};

}  // namespace

// The check is against the storage, not marker_count, so a number past the count still yields a
// slot, and callers must compare with marker_count themselves.
Marker& Channel::marker(int n) {
  if (n < 1 || n > kMaxMarkers) OutOfRange("marker", n, kMaxMarkers);
  return markers[static_cast<std::size_t>(n - 1)];
}
// The non-const overload only checks the number and returns a reference, so casting const away
// changes nothing and keeps the bounds check in one place.
const Marker& Channel::marker(int n) const { return const_cast<Channel*>(this)->marker(n); }

// As with markers, the limit is the array's size and not grayed_count.
GrayedSection& Channel::section(int n) {
  if (n < 1 || n > kGrayedStorage) OutOfRange("grayed section", n, kGrayedStorage);
  return grayed[static_cast<std::size_t>(n - 1)];
}
const GrayedSection& Channel::section(int n) const {
  return const_cast<Channel*>(this)->section(n);
}

template <typename Byte>
BasicFloatMatrixView<Byte>::BasicFloatMatrixView(Byte* base, std::size_t bytes, int rows,
                                                 int columns)
    : base_(base), rows_(rows), columns_(columns) {
  // Both factors are widened before multiplying so that the product is not formed in int. A 768 x
  // 768 map of 4-byte floats needs 2,359,296 bytes.
  if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * sizeof(float) > bytes)
    throw CapacityError("matrix does not fit into the series storage");
}

// Checks a 0-based cell and turns it into a byte offset, row by row. With 2048 columns, row 2,
// column 5 gives (2 * 2048 + 5) * 4 = 16404.
template <typename Byte>
std::size_t BasicFloatMatrixView<Byte>::Offset(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
    throw CapacityError("Range check error: matrix cell " + std::to_string(row) + ", " +
                        std::to_string(column));
  return (static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
          static_cast<std::size_t>(column)) *
         sizeof(float);
}

// The cells live in the bytes of a double array; memcpy keeps the access
// well defined whatever the compiler assumes about aliasing.
template <typename Byte>
float BasicFloatMatrixView<Byte>::get(int row, int column) const {
  float v;
  std::memcpy(&v, base_ + Offset(row, column), sizeof v);
  return v;
}

template <typename Byte>
void BasicFloatMatrixView<Byte>::set(int row, int column, float value)
  requires(!std::is_const_v<Byte>)
{
  std::memcpy(base_ + Offset(row, column), &value, sizeof value);
}

template <typename Byte>
void BasicFloatMatrixView<Byte>::SetRow(int row, int column, std::span<const float> cells)
  requires(!std::is_const_v<Byte>)
{
  // An empty run is accepted at any position; returning here also keeps the size() - 1 in the
  // message below from wrapping around.
  if (cells.empty()) return;
  // Offset checks only the first cell. The test after it keeps the run inside its row, because a
  // longer copy would run on into the next row of the row-major storage.
  const std::size_t first = Offset(row, column);
  if (static_cast<std::size_t>(column) + cells.size() > static_cast<std::size_t>(columns_))
    throw CapacityError("Range check error: matrix cells " + std::to_string(row) + ", " +
                        std::to_string(column) + " .. " +
                        std::to_string(column + cells.size() - 1));
  std::memcpy(base_ + first, cells.data(), cells.size_bytes());
}

// The member bodies are in this source file, so other sources can link only against the two
// instantiations made here. The const one leaves out set and SetRow, whose constraint it does not
// meet.
template class BasicFloatMatrixView<std::byte>;
template class BasicFloatMatrixView<const std::byte>;

// The view covers the full capacity of y, whatever y_count says. Writing a cell overwrites the Y
// series in place, and y_count is not touched.
FloatMatrixView Panel::ColourMap() {
  return FloatMatrixView(y.bytes(), y.capacity() * sizeof(double), kColourMapSize, kColourMapSize);
}

FloatMatrixView Panel::Spectrogram() {
  return FloatMatrixView(y.bytes(), y.capacity() * sizeof(double), kSpectrogramRows,
                         kSpectrogramColumns);
}

ConstFloatMatrixView Panel::ColourMap() const {
  return ConstFloatMatrixView(y.bytes(), y.capacity() * sizeof(double), kColourMapSize,
                              kColourMapSize);
}

ConstFloatMatrixView Panel::Spectrogram() const {
  return ConstFloatMatrixView(y.bytes(), y.capacity() * sizeof(double), kSpectrogramRows,
                              kSpectrogramColumns);
}

Workspace::Workspace() { ResetDefaults(*this); }

Channel& Workspace::channel(int c) {
  if (c < 1 || c > kMaxChannels) OutOfRange("channel", c, kMaxChannels);
  return channels[static_cast<std::size_t>(c - 1)];
}
const Channel& Workspace::channel(int c) const { return const_cast<Workspace*>(this)->channel(c); }

Panel& Workspace::panel(int p) {
  if (p < 1 || p > kPanelCount) OutOfRange("panel", p, kPanelCount);
  return panels[static_cast<std::size_t>(p - 1)];
}
const Panel& Workspace::panel(int p) const { return const_cast<Workspace*>(this)->panel(p); }

// Channels and panels keep their allocated storage: setting the counts to 0 is what empties a
// spike list or series, and the old numbers stay behind the count. Code that reads these lists
// must therefore go by the count.
void ResetDefaults(Workspace& ws) {
  for (int c = 1; c <= kMaxChannels; ++c) {
    Channel& ch = ws.channel(c);
    ch.name.clear();
    ch.spikes.Clear();
    ch.end_time = 0.0;
    ch.burst_threshold = 0.0;
    ch.marker_count = 0;
    ch.markers.fill(Marker{});
    ch.grayed_count = 0;
  }
  ws.channel_count = 0;
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    pn.c0 = pn.c1 = 1;
    pn.computed_first = pn.computed_second = 1;
    pn.kernel = 1;
    pn.line_style = 0;
    pn.bin_kernel = 2;
    pn.standard_bin = false;
    pn.fourier_mode = 0;
    // Panels 1, 2 and 4 start with 0; panel 3 and the zoomed panels 5..8 start with 1.
    pn.stimulus_display = (p == 1 || p == 2 || p == 4) ? 0 : 1;
    pn.rotation_step = 0;
    pn.x_count = pn.y_count = 0;
    pn.masked = false;
    pn.y_min = pn.y_max = pn.x_min = pn.x_max = 0.0;
    pn.display_first = pn.display_last = 0.0;
    pn.zoom_active = false;
    pn.zoom = ZoomWindow{};
  }
  ws.params = Parameters{};
  ws.options = Options{};
  ws.data_loaded = false;
  ws.data_file_path.clear();
  ws.recording_duration = 10.0;
  ws.t0 = 0.0;
  // The window end and width are copied from the duration, so it has to be set first; the window
  // then spans the whole 0..10 s.
  ws.t1 = ws.recording_duration;
  ws.window_width = ws.recording_duration;
  ws.analysis_first = ws.analysis_last = 0;
  ws.post_stimulus_mode = false;
  ws.parameter_id = 1;
  ws.panel_arrangement = 1;
  ws.burst_onsets_only = false;
  ws.ddf_open = false;
  ws.inw_loaded = false;
  ws.inw_dt = 0.0;
  ws.last_waveform_path.clear();
  ws.ascii_import_path.clear();
  ws.last_native_name.clear();
  ws.last_ascii_name.clear();
  ws.calculation_succeeded = true;
  ws.adaptive_widths_armed = false;
  ws.epoch_labels.fill(std::string());
  ws.epoch_label_count = 0;
  ws.recent_files.fill(std::string());
  ws.recent_file_count = 0;
  ws.spectral_area = 0.0;
  ws.statistics.fill(0.0);
  ws.statistics_first = ws.statistics_last = 0;
  ws.statistics_n0 = ws.statistics_n1 = 0.0;
  ws.statistics_cursor_range = false;
  ws.burst_list_entries = 0;
  ws.voltage_min = ws.voltage_max = 0.0;
  ws.precision_export_request = false;
  ws.jitter_export_request = false;
  ws.background_colour = kButtonFace;
  ws.axis_colour = kBlack;
  ws.graph_colours = DefaultGraphColours();
  // Supplies what the panel loop above leaves out: graph and plot types, the cursors of panels
  // 5..8 and the selected panel.
  RestoreDefaultLayout(ws);
}

// Can also be called by itself on a workspace in use: it leaves channels, series, parameters and
// options as they are, so a panel's series may still belong to its former graph type.
void RestoreDefaultLayout(Workspace& ws) {
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    pn.graph_type = kDefaultPanels[static_cast<std::size_t>(p - 1)].graph_type;
    pn.plot_type = kDefaultPanels[static_cast<std::size_t>(p - 1)].plot_type;
    if (p >= 5) pn.cursors = Cursors{};
  }
  // Repeats what ResetDefaults has just done, but is needed when the layout alone is restored. The
  // other panels keep their kernel.
  ws.panel(3).kernel = 1;
  ws.panel(4).kernel = 1;
  ws.selected_panel = 1;
}

std::string PanelLabel(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  std::string label(GraphTypeName(pn.graph_type));
  // Only a density graph names its kernel; for other types the label goes straight from the graph
  // name to the plot type.
  if (pn.graph_type == gt::kSdf) {
    label += ' ';
    label += KernelTypeName(pn.kernel);
  }
  label += " * ";
  label += PlotTypeName(pn.plot_type);
  return label;
}

std::string PanelCaption(int p) {
  // No workspace is accessed here, so the panel number needs its own check.
  if (p < 1 || p > kPanelCount) OutOfRange("panel", p, kPanelCount);
  // A zoomed panel carries the number of the panel four below it plus a "z": 3 gives " Panel #3",
  // 7 gives " Panel #3z".
  std::string s = " Panel #" + std::to_string(p <= 4 ? p : p - 4);
  if (p > 4) s += 'z';
  return s;
}

}  // namespace qv
