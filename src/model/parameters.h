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
  std::uint8_t iord = 1;
  double ihmn = 0.0;
  double ihwd = 0.1;
  double ihbi = 0.001;
  double ihdt = 0.001;
  double chmn = 0.0;
  double chwd = 0.2;
  double chbi = 0.002;
  double chdt = 0.001;
  std::int32_t ismp = 50;
  std::uint8_t itau = 1;
  double cmlv = 100.0;  // also row 12 of the SDF group (ID 32)
  std::uint8_t edim = 5;
  std::int32_t bpos = 0;
  std::int32_t bend = 1;
  // SDF group (IDs 21..33).
  double sdwd = 0.25;
  double sddt = 0.025;
  double shmn = 0.0;
  double shwd = 50.0;
  double shbi = 0.5;
  double shdt = 0.01;
  std::uint8_t stau = 1;
  std::uint8_t ytau = 0;
  double frmn = 0.05;
  double frwd = 3.5;
  double dfrq = 0.005;
  double wdsp = 40.0;
  // Post-stimulus group (IDs 41..51; 47..50 show IHMn..IHDt again).
  double pswd = 0.02;
  double psdt = 0.0005;
  double ltau = 0.01;
  double lthr = 1.0;
  double conl = 1.0;
  std::uint8_t nmev = 7;
  std::uint8_t pknl = 20;
};

// Settings of the options dialog and of the check-mark menu items.
struct Options {
  bool zoom_windows_linked = true;        // zoomwinlinked
  bool draw_diagonal = false;             // drawdiagonal
  bool double_pixel = false;              // doublepixel
  bool skip_zero = true;                  // skipzero
  bool save_comment = false;              // savecomment
  bool axis_title = false;                // axistitle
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
  double spectrogram_step = 0.2;          // fraction of WdSp
  std::string statistics_comment = "** Comment **";
};

}  // namespace qv

#endif  // QUORVEX_MODEL_PARAMETERS_H
