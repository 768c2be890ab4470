// cli/batch_settings.cpp - parameters and settings named on the command line.
#include "cli/batch_settings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <variant>

#include "app/application.h"
#include "cli/json_writer.h"
#include "io/ddf_file.h"
#include "model/parameter_rules.h"
#include "model/parameter_table.h"

namespace qv {
namespace {

// Compares without regard to case. Equal lengths are established first, which keeps b[i] in range.
// The casts are needed because std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A pointer to member names the field without an Options object, so one constant table serves
// whichever workspace is being changed. Both limits are themselves accepted.
struct IntegerField {
  int Options::*field;
  int min, max;
};
struct RealField {
  double Options::*field;
  double min, max;
};
// A check mark that shows the opposite of the setting ("m_onebyone").
struct InvertedBox {
  // "m_onebyone" and "m_setrange" share one field: "m_onebyone=on" stores false there, the same as
  // "m_setrange=off". The later of the two calls decides.
  bool Options::*field;
};
using Setting = std::variant<bool Options::*, InvertedBox, IntegerField, RealField>;

// The view in `control` does not own its text; the table's names are string literals, which live
// as long as the program. The kind of Setting held decides how the value is read and checked.
struct NamedSetting {
  std::string_view control;
  Setting setting;
};

using O = Options;
// The boxes and text fields of the options dialog with the ranges "OK"
// accepts, then the check-mark items of the menus.
const std::array<NamedSetting, 45> kSettings = {{
    {"zoomwinlinked", &O::zoom_windows_linked},
    {"drawdiagonal", &O::draw_diagonal},
    {"doublepixel", &O::double_pixel},
    {"skipzero", &O::skip_zero},
    {"savecomment", &O::save_comment},
    {"axistitle", &O::axis_title},
    {"axistitlesinpanels", &O::axis_titles_in_panels},
    {"ISItoIHWd", &O::isi_max_to_ihwd},
    {"isimaxsetbut", &O::isi_max_to_ihwd},
    {"Histparequal", &O::hist_par_equal},
    {"Histnormalized", &O::hist_normalized},
    {"showcmaplevel", &O::show_cmap_level},
    {"rankingnormalized", &O::ranking_normalized},
    {"ISIsymmapcheckb", &O::symbolic_mu_rule},
    {"minspnum_edit", IntegerField{&O::min_spikes_in_burst, 2, 1000}},
    {"PrecWeight", &O::precision_weighted},
    {"psdfth_edit", IntegerField{&O::psdf_threshold, 1, 99}},
    {"precth_edit", IntegerField{&O::precision_threshold, 25, 100}},
    {"nmframes_edit", IntegerField{&O::animation_frames, 5, 1000}},
    {"relwinwidth_edit", RealField{&O::animation_relative_width, 0.1, 25.0}},
    {"delayframe_edit", RealField{&O::animation_delay, 1.0, 1000.0}},
    {"annrepets_edit", IntegerField{&O::animation_repetitions, 0, 1000}},
    {"saveburst_edit", IntegerField{&O::save_every_nth_burst, 1, 1000}},
    {"relbphase", &O::allow_negative_phase},
    {"burstbarphase", &O::burst_bar_phase},
    {"m_showaps", &O::show_aps},
    {"m_cursors", &O::show_cursors},
    {"m_showaxes", &O::show_axes},
    {"m_allowcolorsw", &O::marked_highlighted},
    {"m_separatecol", &O::separate_coloured_epochs},
    {"m_hidegrayed", &O::hide_grayed},
    {"m_subtractmean", &O::subtract_mean},
    {"m_hannwin", &O::hanning_window},
    {"m_normsdfcorr", &O::normalized_correlation},
    {"m_lookforddf", &O::use_ddf},
    {"m_checkoversamp", &O::check_oversampling},
    {"m_gifoutput", &O::gif_output},
    {"m_twopanelsgif", &O::two_panels_gif},
    {"m_setrange", &O::stat_copy_set_range},
    {"m_onebyone", InvertedBox{&O::stat_copy_set_range}},
    {"m_statlcolumn", &O::stat_copy_column},
    {"m_psthband", &O::psth_band},
    {"m_psthoverlay", &O::psth_overlay_conditions},
    {"psthband_shuffles", IntegerField{&O::psth_band_shuffles, 10, 10000}},
    {"psthband_jitter", RealField{&O::psth_band_jitter, 0.0, 10.0}},
}};

// Exact and lower case only: "On", "1" or an empty value give nullopt, which the caller turns into
// a refusal.
std::optional<bool> OnOff(std::string_view v) {
  if (v == "on") return true;
  if (v == "off") return false;
  return std::nullopt;
}

// The whole text as a number: leading blanks and a sign for integers, a
// decimal number with a point for the real fields.
std::optional<double> Number(std::string_view v, bool integer) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  // std::from_chars does not accept a plus sign, so it is taken off here. A minus sign it reads
  // itself.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  double d = 0.0;
  // from_chars ignores the locale, so the decimal separator is a point everywhere. The fixed
  // format takes no exponent: for "1e3" it stops at the "e", and the test of r.ptr below then
  // refuses the text.
  const auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
  // The number must reach the end of the text, so "12 " and "12ms" are refused rather than read as
  // 12.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  // Any point rules out an integer, even in "3.0".
  if (integer && v.find('.') != std::string_view::npos) return std::nullopt;
  return d;
}

// Splits at the first "=", so a value may contain more of them: "a=b=c" gives the name "a" and the
// value "b=c". An empty name is refused, an empty value is passed on. `name` and `value` are
// written only on success.
bool Split(const std::string& assignment, std::string& name, std::string& value) {
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  name = assignment.substr(0, eq);
  value = assignment.substr(eq + 1);
  return true;
}

}  // namespace

// Looks the code up in the parameter table and leaves the judgement of the value to
// AcceptParameterText. The refusal text quotes the limits from the table entry, so it follows the
// table when that changes.
std::string ApplyParameterSetting(Application& app, const std::string& assignment) {
  std::string code, value;
  if (!Split(assignment, code, value)) return "--param " + assignment + ": CODE=VALUE expected";
  for (const ParameterInfo& info : ParameterTable()) {
    if (!SameLetters(info.code, code)) continue;
    const ParameterChange change = AcceptParameterText(app.ws().params, info.id, value);
    // An entry without a description is reported as one that takes its value by stepping only.
    if (!change.changed)
      return "--param " + assignment + ": refused (" + std::string(info.code) + " takes " +
             (info.is_integer() ? "an integer" : "a number") + " from " +
             ShortestNumberText(info.min) + " to " + ShortestNumberText(info.max) +
             (info.description.empty() ? ", by stepping only" : "") + ")";
    // Set only after an accepted value, so a refused one leaves the workspace's parameter_id
    // unchanged.
    app.ws().parameter_id = info.id;
    return "";
  }
  return "--param " + assignment + ": no parameter has the code " + code;
}

// Finds the control in kSettings, then reads the value according to the kind of setting.
// "minspnum_edit=3" meets an IntegerField: Number gives 3.0, which lies in 2 .. 1000, and 3 is
// stored. "psdfth_edit=100" exceeds 99 and returns "an integer in 1 .. 99 expected" behind the
// option's name, with the field unchanged.
std::string ApplyOptionSetting(Application& app, const std::string& assignment) {
  std::string name, value;
  if (!Split(assignment, name, value)) return "--option " + assignment + ": NAME=VALUE expected";
  Options& o = app.ws().options;
  for (const NamedSetting& s : kSettings) {
    // Case counts here, unlike in parameter codes: "SkipZero" does not find "skipzero".
    if (s.control != name) continue;
    const std::string refused = "--option " + assignment + ": ";
    if (const auto* box = std::get_if<bool Options::*>(&s.setting)) {
      const auto on = OnOff(value);
      if (!on) return refused + "on or off expected";
      // `box` points to the pointer to member inside the variant, so this reads as o.*(*box).
      o.** box = *on;
      // Comparing the pointers to member picks out this one field, whatever the control is called.
      // Only switching it off closes the file; switching it on just stores the flag.
      if (*box == &Options::use_ddf && !*on) CloseDdfFile(app.ws());
    } else if (const auto* inverted = std::get_if<InvertedBox>(&s.setting)) {
      const auto on = OnOff(value);
      if (!on) return refused + "on or off expected";
      o.*(inverted->field) = !*on;
    } else if (const auto* field = std::get_if<IntegerField>(&s.setting)) {
      const auto v = Number(value, true);
      if (!v || *v < field->min || *v > field->max)
        return refused + "an integer in " + std::to_string(field->min) + " .. " +
               std::to_string(field->max) + " expected";
      o.*(field->field) = static_cast<int>(*v);
    } else {
      // The last kind left. A new alternative in Setting needs its own branch above, otherwise
      // std::get throws std::bad_variant_access here.
      const RealField& real = std::get<RealField>(s.setting);
      const auto v = Number(value, false);
      if (!v || *v < real.min || *v > real.max) return refused + "a number in range expected";
      o.*(real.field) = *v;
    }
    // The first match ends the search, so a second entry with the same name would never be
    // reached.
    return "";
  }
  return "--option " + assignment + ": no setting has the control name " + name;
}

}  // namespace qv
