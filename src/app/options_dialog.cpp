// app/options_dialog.cpp - the controls of the options dialog and how "OK" stores them.
#include "app/options_dialog.h"

#include <cstdint>
#include <variant>

#include "io/text_scan.h"
#include "model/text_format.h"

namespace qv {
namespace {

// One text field: where its text and setting live, its range, and the
// start-up value it returns to when refused (empty: it keeps the text).
struct FieldRule {
  OptionsField field;
  std::string OptionsDialogControls::*text;
  // The kind held here also selects the parser in TakeField: whole numbers for an int setting,
  // decimals for a double one.
  std::variant<int Options::*, double Options::*> setting;
  // Both limits belong to the range. They are doubles for the integer fields too.
  double min, max;
  // A rule with a reset text must point to an int setting, because AcceptOptionsControls fetches
  // that alternative with std::get, which throws for the other.
  const char* reset_text;
  int reset_value;
};

// The order of the rows is the order of checking, and so decides which of several bad fields is
// reported.
const FieldRule kFieldRules[] = {
    {OptionsField::kFrames, &OptionsDialogControls::nmframes, &Options::animation_frames, 5, 1000,
     "", 0},
    {OptionsField::kRelativeWidth, &OptionsDialogControls::relwinwidth,
     &Options::animation_relative_width, 0.1, 25, "", 0},
    {OptionsField::kDelay, &OptionsDialogControls::delayframe, &Options::animation_delay, 1, 1000,
     "", 0},
    {OptionsField::kRepetitions, &OptionsDialogControls::annrepets, &Options::animation_repetitions,
     0, 1000, "", 0},
    {OptionsField::kSaveEveryNth, &OptionsDialogControls::saveburst, &Options::save_every_nth_burst,
     1, 1000, "", 0},
    {OptionsField::kMinSpikes, &OptionsDialogControls::minspnum, &Options::min_spikes_in_burst, 2,
     1000, "2", 2},
    {OptionsField::kPsdfThreshold, &OptionsDialogControls::psdfth, &Options::psdf_threshold, 1, 99,
     "50", 50},
    {OptionsField::kPrecisionThreshold, &OptionsDialogControls::precth,
     &Options::precision_threshold, 25, 100, "33", 33},
};

// Stores the field's value when its text is a number of its range.
bool TakeField(const FieldRule& rule, const std::string& text, Options& o) {
  if (auto* integer = std::get_if<int Options::*>(&rule.setting)) {
    std::int64_t v = 0;
    // The range is tested on the 64-bit value before it is narrowed to int, so a huge number is
    // refused and not cut to one that fits. A refused text leaves the setting as it was.
    if (!ParseWhole(text, v) || v < rule.min || v > rule.max) return false;
    o.*(*integer) = static_cast<int>(v);
    return true;
  }
  double v = 0.0;
  if (!ParseDecimal(text, v) || v < rule.min || v > rule.max) return false;
  o.*std::get<double Options::*>(rule.setting) = v;
  return true;
}

}  // namespace

const char* OptionsFieldControl(OptionsField field) {
  switch (field) {
    case OptionsField::kFrames:
      return "nmframes_edit";
    case OptionsField::kRelativeWidth:
      return "relwinwidth_edit";
    case OptionsField::kDelay:
      return "delayframe_edit";
    case OptionsField::kRepetitions:
      return "annrepets_edit";
    case OptionsField::kSaveEveryNth:
      return "saveburst_edit";
    case OptionsField::kMinSpikes:
      return "minspnum_edit";
    case OptionsField::kPsdfThreshold:
      return "psdfth_edit";
    case OptionsField::kPrecisionThreshold:
      return "precth_edit";
    case OptionsField::kNone:
      break;
  }
  return "";
}

void FillAnimationFields(OptionsDialogControls& c, const Options& o) {
  c.nmframes = std::to_string(o.animation_frames);
  c.relwinwidth = ShortenNumberText(FormatFixed(o.animation_relative_width, 1, 5));
  c.delayframe = ShortenNumberText(FormatFixed(o.animation_delay, 1, 6));
}

void FillOptionsControls(OptionsDialogControls& c, const Options& o) {
  c.isi_to_ihwd = o.isi_max_to_ihwd;
  // Stored with the desktop, so it may differ from what the box last showed.
  c.axistitlesinpanels = o.axis_titles_in_panels;
}

OptionsOkResult AcceptOptionsControls(OptionsDialogControls& c, Options& o) {
  o.isi_max_to_ihwd = c.isi_to_ihwd;
  o.hist_par_equal = c.histparequal;
  o.hist_normalized = c.histnormalized;
  o.show_cmap_level = c.showcmaplevel;
  o.ranking_normalized = c.rankingnormalized;
  o.zoom_windows_linked = c.zoomwinlinked;
  o.draw_diagonal = c.drawdiagonal;
  o.double_pixel = c.doublepixel;
  o.save_comment = c.savecomment;
  o.axis_title = c.axistitle;
  o.axis_titles_in_panels = c.axistitlesinpanels;
  o.precision_weighted = c.precweight;
  o.skip_zero = c.skipzero;
  o.symbolic_mu_rule = c.isisymmap_mu_rule;
  o.allow_negative_phase = c.relbphase;
  o.burst_bar_phase = c.burstbarphase;

  // Settings taken before a refusal stay stored. With "200" frames and a relative width of "30",
  // the frames become 200, the width is refused as above 25, and the delay and later fields are
  // not looked at.
  for (const FieldRule& rule : kFieldRules) {
    std::string& text = c.*rule.text;
    if (TakeField(rule, text, o)) continue;
    // A minimum of "1" spikes is below 2, so text and setting both return to 2, yet the field
    // still counts as refused and the user must confirm again. Without a reset text, the bad entry
    // stays to be corrected and the setting keeps its last valid value.
    if (*rule.reset_text != '\0') {
      text = rule.reset_text;
      o.*std::get<int Options::*>(rule.setting) = rule.reset_value;
    }
    return {false, rule.field};
  }
  return {true, OptionsField::kNone};
}

void DefaultOptionsControls(OptionsDialogControls& c) {
  // The page is saved across the reset so that the user stays on the page in view. All else comes
  // from the member initialisers of OptionsDialogControls, so a new control needs its default only
  // there.
  const OptionsPage page = c.page;
  c = OptionsDialogControls{};
  c.page = page;
}

}  // namespace qv
