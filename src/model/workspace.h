// model/workspace.h - the one in-memory state: channels, panels, parameters, options.
#ifndef QUORVEX_MODEL_WORKSPACE_H
#define QUORVEX_MODEL_WORKSPACE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "model/colours.h"
#include "model/ddf_state.h"
#include "model/fixed_array.h"
#include "model/limits.h"
#include "model/parameters.h"

namespace qv {

// Spike times in seconds, ascending; the last entry closes the recording.
struct SpikeTrain {
  SpikeTrain() : times(kSpikeCapacity, "spike list") {}
  FixedArray<double> times;
  std::int32_t count = 0;

  std::span<const double> view() const { return times.span(0, count); }
  void Clear() { count = 0; }
  // Appends one time; throws CapacityError when the list is full.
  void Append(double t) {
    times[count] = t;
    ++count;
  }
};

struct Marker {
  double time = 0.0;
};

struct GrayedSection {
  double start = 0.0;
  double end = 0.0;
};

struct Channel {
  Channel() : trials(kTrialCapacity, "trial list") {}

  std::string name;  // at most kChannelNameLength characters
  SpikeTrain spikes;
  double end_time = 0.0;         // E
  double burst_threshold = 0.0;  // B
  FixedArray<std::uint16_t> trials;
  int trial_count = 0;  // trials of post-stimulus data: the last trial spike's trial number
  // The stimulus condition of each trial number (empty texts where unknown),
  // and the name of the column it came from; empty when the data have none.
  std::vector<std::string> trial_conditions;
  std::string condition_column;
  std::array<Marker, kMaxMarkers> markers{};
  int marker_count = 0;
  std::array<GrayedSection, kGrayedStorage> grayed{};
  int grayed_count = 0;

  // Marker and section numbers are 1-based, as the user counts them.
  Marker& marker(int n);
  const Marker& marker(int n) const;
  GrayedSection& section(int n);
  const GrayedSection& section(int n) const;
};

// The pixel rectangle of a zoom window and the index range it selects.
struct ZoomWindow {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t first = 0, last = 0;
};

// Cursor positions of a zoomed panel, in pixels.
struct Cursors {
  int blue_column = 40;
  int red_column = 50;
  int blue_row = 50;
  int red_row = 40;
};

// Mean and spread of the bar lengths of a burst bar plot: the burst durations
// of C0 and the onset and end delays of C1's bursts (zoomed panels only).
struct BurstBarStatistics {
  double duration_mean = 1.0, duration_sd = 0.0;
  double onset_mean = 1.0, onset_sd = 0.0;
  double end_mean = 1.0, end_sd = 0.0;
};

// Row-major matrix of float cells laid over a panel's Y-series storage (the
// colour map and the spectrogram share it, as they replace the series). Over
// const storage (Byte = const std::byte) the cells can be read only.
template <typename Byte>
class BasicFloatMatrixView {
 public:
  BasicFloatMatrixView(Byte* base, std::size_t bytes, int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  float get(int row, int column) const;
  void set(int row, int column, float value)
    requires(!std::is_const_v<Byte>);
  // Cells `column` .. `column` + cells.size() - 1 of one row, checked once.
  void SetRow(int row, int column, std::span<const float> cells)
    requires(!std::is_const_v<Byte>);
  // The cells as bytes, row by row, for loops that check their bounds once.
  const std::byte* data() const { return base_; }

 private:
  std::size_t Offset(int row, int column) const;
  Byte* base_;
  int rows_, columns_;
};
using FloatMatrixView = BasicFloatMatrixView<std::byte>;
using ConstFloatMatrixView = BasicFloatMatrixView<const std::byte>;

// How a panel maps its data to pixels. The layout that precedes the painting
// of a panel works it out and keeps it with that panel; readouts work out the
// scale of their own panel, so that none depends on which panel painted last.
struct DrawingScale {
  std::int32_t plot_width = 0;
  std::int32_t plot_height = 0;
  double x_scale = 1.0;  // pixels per x unit, or per index step
  double y_scale = 1.0;  // pixels per y unit
  double y_low = 0.0;    // drawn on the x axis
  double y_high = 1.0;   // drawn on the top row
};

struct Panel {
  Panel()
      : x(kSeriesCapacity, "X series"),
        y(kSeriesCapacity, "Y series"),
        masked_y(kSeriesCapacity, "masked Y series") {}

  int c0 = 1;
  int c1 = 1;
  int computed_first = 1;
  int computed_second = 1;
  int graph_type = 0;
  int plot_type = 0;
  int kernel = 1;
  int line_style = 0;
  int bin_kernel = 2;
  bool standard_bin = false;
  int fourier_mode = 0;
  int stimulus_display = 0;
  int rotation_step = 0;
  FixedArray<double> x;
  std::int32_t x_count = 0;
  FixedArray<double> y;
  std::int32_t y_count = 0;
  FixedArray<double> masked_y;
  bool masked = false;
  double y_min = 0.0, y_max = 0.0, x_min = 0.0, x_max = 0.0;
  double display_first = 0.0, display_last = 0.0;
  bool zoom_active = false;  // panels 5..8
  ZoomWindow zoom;           // panels 5..8
  Cursors cursors;           // panels 5..8
  BurstBarStatistics burst_bars;  // panels 5..8
  int width = 0, height = 0;      // pixels of the panel's paint box, set by the layout
  DrawingScale drawing_scale;     // of the panel's last layout for painting

  FloatMatrixView ColourMap();    // 768 x 768
  FloatMatrixView Spectrogram();  // 288 x 2048
  ConstFloatMatrixView ColourMap() const;
  ConstFloatMatrixView Spectrogram() const;
};

// Values behind the rows of the statistics list.
using StatisticsValues = std::array<double, 11>;

// Rows of the statistics list ("N" .. "Area"), as indexes into StatisticsValues.
namespace stat {
inline constexpr int kN = 0;
inline constexpr int kMin = 1;
inline constexpr int kMax = 2;
inline constexpr int kMean = 3;
inline constexpr int kMedian = 4;
inline constexpr int kSd = 5;
inline constexpr int kSe = 6;
inline constexpr int kSkewness = 7;
inline constexpr int kKurtosis = 8;
inline constexpr int kEntropy = 9;  // -1: no entropy available
inline constexpr int kArea = 10;
}  // namespace stat

// The size of the panel font's glyphs, set by the front end that writes the
// panels' texts; both stay 0 where no text is written, and the margins are
// then the bare 30 and 20 pixels.
struct PanelTextMetrics {
  int digit_width = 0;
  int line_height = 0;
};

inline constexpr int kMaxColourLevels = 48;

// The band a PSTH keeps when its trials' spikes are jittered, so that no
// stimulus locking is left: per sample of the PSTH (Y[first + k]) the mean
// and the 1 % and 99 % quantiles over the shuffles, and which samples of the
// PSTH lie above the band. Computed on demand with the PSTH; empty when the
// option is off.
struct PsthBand {
  bool valid = false;
  std::int32_t first = 0;
  std::vector<double> mean, low, high;
  std::vector<std::uint8_t> above;
  int shuffles = 0;
  double jitter = 0.0;
  std::int32_t samples_above = 0;
};

// The PSTHs of each stimulus condition on the PSTH's samples (Y[first + k]),
// each averaged over the trials of its condition, for the overlay.
struct PsthConditionCurves {
  bool valid = false;
  std::int32_t first = 0;
  std::vector<std::string> names;
  std::vector<int> trials;  // per condition
  std::vector<std::vector<double>> curves;
};

struct Workspace {
  Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Channels and panels are numbered 1..8; other numbers throw CapacityError.
  Channel& channel(int c);
  const Channel& channel(int c) const;
  Panel& panel(int p);
  const Panel& panel(int p) const;

  std::array<Channel, kMaxChannels> channels;
  int channel_count = 0;
  std::array<Panel, kPanelCount> panels;
  std::array<PsthBand, kPanelCount> psth_bands;  // by panel number - 1
  std::array<PsthConditionCurves, kPanelCount> psth_conditions;  // by panel number - 1
  Parameters params;
  Options options;
  PanelTextMetrics panel_text;
  bool data_loaded = false;
  std::string data_file_path;
  double recording_duration = 10.0;  // T
  double t0 = 0.0, t1 = 10.0;
  double window_width = 10.0;  // W
  std::int32_t analysis_first = 0, analysis_last = 0;
  bool post_stimulus_mode = false;
  // What the last preparation of the spike data changed on its own, so that
  // the user can be told: SDDt before and after its doubling, and the spikes
  // of channel 1 dropped because trials end where the precision list begins.
  struct PreparationNotes {
    double sddt_before = 0.0;
    double sddt_after = 0.0;
    std::int32_t trial_spikes_cut = 0;
  } preparation;
  int selected_panel = 1;
  int parameter_id = 1;
  int panel_arrangement = 1;
  FixedArray<double> scratch{kSeriesCapacity, "scratch list"};
  // Spike indexes collected by the post-stimulus analyses, ended by -1, or the
  // PSTH peak indexes of the spike events; one list serves both in turn.
  FixedArray<std::int32_t> index_list{kSpikeCapacity, "index list"};
  bool burst_onsets_only = false;
  bool ddf_open = false;
  DdfState ddf;  // the open voltage-trace file and its layout, while ddf_open
  bool inw_loaded = false;
  double inw_dt = 0.0;  // sample interval of the input waveform (samples in panel 1's X series)
  std::string last_waveform_path;
  std::string ascii_import_path;
  std::string last_native_name;
  std::string last_ascii_name;
  bool calculation_succeeded = true;
  // Set by the adaptive width pass, which leaves one window width per sample
  // in the panel's X series for the density pass that follows it.
  bool adaptive_widths_armed = false;
  std::array<std::string, kEpochLabelCount> epoch_labels;
  int epoch_label_count = 0;
  std::array<std::string, kRecentFileCount> recent_files;
  int recent_file_count = 0;
  // Trapezoid integral over frequency of the last density amplitude
  // spectrum; 0 after a density spectrum in another Fourier mode.
  double spectral_area = 0.0;
  StatisticsValues statistics{};
  std::int32_t statistics_first = 0, statistics_last = 0;  // index range the values cover
  double statistics_n0 = 0.0, statistics_n1 = 0.0;  // the list's values N0 and N1
  // The values describe a cursor range (set by the range readouts, cleared by
  // the series readouts); such lines go to "QV4_IStat.txt".
  bool statistics_cursor_range = false;
  // Onsets and ends (two per burst) that the last burst detection kept in the
  // X series of its panel.
  std::int32_t burst_list_entries = 0;
  // Voltage levels of the horizontal cursors of the last voltage-trace readout
  // ("Vmin", "Vmax").
  double voltage_min = 0.0, voltage_max = 0.0;
  // One-shot requests of the panel pop-up menu, cleared by the export that
  // uses them: "Save precision vs. input" and "Save latency vs. spike jitter".
  bool precision_export_request = false;
  bool jitter_export_request = false;
  int colour_level_count = 32;  // levels of the colour scheme built last
  std::array<Colour, kMaxColourLevels> colour_palette{};  // its colours by level
  Colour background_colour = kButtonFace;
  Colour axis_colour = kBlack;
  GraphColourTable graph_colours{};
};

// Every field, parameter and option back to its default; markers emptied,
// file names and statistics cleared; then the default layout.
void ResetDefaults(Workspace& ws);

// Graph and plot types of the default panels, Gauss kernel for panels 3 and 4,
// default cursors of panels 5..8, panel 1 selected.
void RestoreDefaultLayout(Workspace& ws);

// " SDF Gauss-ad. * Y/n" and the like.
std::string PanelLabel(const Workspace& ws, int p);

// The caption bar text of a panel: " Panel #1" .. " Panel #4z".
std::string PanelCaption(int p);

}  // namespace qv

#endif  // QUORVEX_MODEL_WORKSPACE_H
