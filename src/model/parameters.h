// model/parameters.h - the analysis parameters and the program-wide options.
#ifndef QUORVEX_MODEL_PARAMETERS_H
#define QUORVEX_MODEL_PARAMETERS_H

#include <cstdint>
#include <string>

namespace qv {

// The 34 named analysis parameters, by their four-letter codes. The table of
// IDs, limits, descriptions and settings keys is in model/parameter_table.h.
struct Parameters {
  // ISI group (IDs 1..15).
  std::uint8_t interval_order = 1;           // IOrd
  double isi_histogram_min = 0.0;            // IHMn
  double isi_histogram_width = 0.1;          // IHWd
  double isi_histogram_bin = 0.001;          // IHBi
  double isi_histogram_step = 0.001;         // IHDt
  double cumulative_histogram_min = 0.0;     // CHMn
  double cumulative_histogram_width = 0.2;   // CHWd
  double cumulative_histogram_bin = 0.002;   // CHBi
  double cumulative_histogram_step = 0.001;  // CHDt
  std::int32_t isi_sample_size = 50;         // ISmp
  std::uint8_t isi_lag = 1;                  // ITau
  double recurrence_level = 100.0;           // CMLv, also row 12 of the SDF group (ID 32)
  std::uint8_t embedding_dimension = 5;      // EDim
  std::int32_t burst_position = 0;           // BPos
  std::int32_t burst_end = 1;                // BEnd
  // SDF group (IDs 21..33).
  double density_window = 0.25;           // SDWd
  double sample_step = 0.025;             // SDDt
  double density_histogram_min = 0.0;     // SHMn
  double density_histogram_width = 50.0;  // SHWd
  double density_histogram_bin = 0.5;     // SHBi
  double density_histogram_step = 0.01;   // SHDt
  std::uint8_t density_lag = 1;           // STau
  std::uint8_t y1y0_lag = 0;              // YTau
  double spectrum_min_frequency = 0.05;   // FrMn
  double spectrum_width = 3.5;            // FrWd
  double spectrum_step = 0.005;           // Dfrq
  double spectrogram_window = 40.0;       // WdSp
  // Post-stimulus group (IDs 41..51; 47..50 show IHMn..IHDt again).
  double psth_window = 0.02;             // PSWd
  double psth_step = 0.0005;             // PSDt
  double leak_time_constant = 0.01;      // LTau
  double leak_threshold = 1.0;           // LThr
  double nonlinearity = 1.0;             // CoNl
  std::uint8_t event_window_spikes = 7;  // NmEv
  std::uint8_t removed_peak_count = 20;  // PkNL

  bool operator==(const Parameters&) const = default;
};

// How bursts are found: the program's own rule (intervals against twice the
// mean interval) or one of the published methods.
enum class BurstMethod : std::uint8_t { kThreshold, kMaxInterval, kPoissonSurprise, kRankSurprise };

struct MaxIntervalSettings {
  double max_start = 0.17;     // s, the longest interval that starts a burst
  double max_end = 0.3;        // s, the longest interval inside a burst
  double min_gap = 0.2;        // s, bursts closer than this are merged
  double min_duration = 0.01;  // s
  int min_spikes = 3;

  bool operator==(const MaxIntervalSettings&) const = default;
};

struct PoissonSurpriseSettings {
  double threshold = 3.0;  // least surprise, -log10 P
  int min_spikes = 3;

  bool operator==(const PoissonSurpriseSettings&) const = default;
};

struct RankSurpriseSettings {
  double limit = 0.0;   // s, longest interval a burst may hold; 0: the 75th percentile
  double alpha = 0.01;  // significance
  int min_spikes = 3;

  bool operator==(const RankSurpriseSettings&) const = default;
};

struct BurstMethodSettings {
  BurstMethod method = BurstMethod::kThreshold;
  MaxIntervalSettings max_interval;
  PoissonSurpriseSettings poisson;
  RankSurpriseSettings rank;

  bool operator==(const BurstMethodSettings&) const = default;
};

// Settings of the options dialog and of the check-mark menu items.
struct Options {
  bool zoom_windows_linked = true;        // zoomwinlinked
  bool draw_diagonal = false;             // drawdiagonal
  bool double_pixel = false;              // doublepixel
  bool skip_zero = true;                  // skipzero
  bool save_comment = false;              // savecomment
  bool axis_title = false;                // axistitle
  bool axis_titles_in_panels = true;      // axistitlesinpanels
  bool isi_max_to_ihwd = false;           // ISItoIHWd, isimaxsetbut
  bool hist_par_equal = false;            // Histparequal
  bool hist_normalized = true;            // Histnormalized
  bool show_cmap_level = false;           // showcmaplevel
  bool ranking_normalized = false;        // rankingnormalized
  bool symbolic_mu_rule = false;          // ISIsymmapcheckb
  int min_spikes_in_burst = 2;            // minspnum_edit
  bool precision_weighted = true;         // PrecWeight
  int psdf_threshold = 50;                // psdfth_edit, percent
  int precision_threshold = 33;           // precth_edit, percent
  int animation_frames = 100;             // nmframes_edit
  double animation_relative_width = 5.0;  // relwinwidth_edit, percent
  double animation_delay = 40.0;          // delayframe_edit, ms
  int animation_repetitions = 1;          // annrepets_edit
  int save_every_nth_burst = 5;           // saveburst_edit
  bool allow_negative_phase = true;       // relbphase
  bool burst_bar_phase = true;            // burstbarphase
  bool show_aps = true;                   // m_showaps
  bool show_cursors = false;              // m_cursors
  bool show_axes = true;                  // m_showaxes
  bool marked_highlighted = false;        // m_allowcolorsw
  bool separate_coloured_epochs = true;   // m_separatecol
  bool hide_grayed = false;               // m_hidegrayed
  bool subtract_mean = true;              // m_subtractmean
  bool hanning_window = false;            // m_hannwin
  bool normalized_correlation = false;    // m_normsdfcorr
  bool use_ddf = true;                    // m_lookforddf
  bool check_oversampling = false;        // m_checkoversamp
  bool gif_output = true;                 // m_gifoutput
  bool two_panels_gif = true;             // m_twopanelsgif
  bool stat_copy_set_range = false;       // m_setrange (false: m_onebyone)
  bool stat_copy_column = false;          // m_statlcolumn
  double oversampling_limit_ms = 5.0;
  double nonlinear_filter = 0.005;
  double spectrogram_step = 0.2;  // fraction of WdSp
  std::string statistics_comment = "** Comment **";
  BurstMethodSettings bursts;  // not stored in the settings files
  // The jitter band of the PSTH panels (m_psthband): the number of shuffles,
  // the jitter of each spike (uniform within +-J s) and the seed, so that a
  // run repeats.
  bool psth_band = false;
  int psth_band_shuffles = 200;
  double psth_band_jitter = 0.05;
  std::uint64_t psth_band_seed = 1;
  // The PSTH panels average the trials of this stimulus condition only
  // (empty: every trial), or overlay the PSTHs of all conditions.
  std::string psth_condition;
  bool psth_overlay_conditions = false;  // m_psthoverlay

  bool operator==(const Options&) const = default;
};

}  // namespace qv

#endif  // QUORVEX_MODEL_PARAMETERS_H
