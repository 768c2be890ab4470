// app/options_dialog.h - the controls of the options dialog and how "OK" stores them.
#ifndef QUORVEX_APP_OPTIONS_DIALOG_H
#define QUORVEX_APP_OPTIONS_DIALOG_H

#include <string>

#include "model/parameters.h"

namespace qv {

enum class OptionsPage { kProgram, kInterspike, kPsdf, kAnimation, kBurst };

// The eight text fields, in the order "OK" reads them.
enum class OptionsField {
  kNone,
  kFrames,              // nmframes_edit
  kRelativeWidth,       // relwinwidth_edit
  kDelay,               // delayframe_edit
  kRepetitions,         // annrepets_edit
  kSaveEveryNth,        // saveburst_edit
  kMinSpikes,           // minspnum_edit
  kPsdfThreshold,       // psdfth_edit
  kPrecisionThreshold,  // precth_edit
};

// Object name of a field's edit control; empty for kNone.
const char* OptionsFieldControl(OptionsField field);

// What the dialog's controls hold. The dialog lives for the whole run, so
// its controls keep what the user left in them between openings; only the
// three animation fields and the "ISI maximum set to IHWd" box are filled
// from the settings when it opens.
struct OptionsDialogControls {
  // "Program"
  bool zoomwinlinked = true;
  bool drawdiagonal = false;
  bool doublepixel = false;
  bool skipzero = true;
  bool savecomment = false;
  bool axistitle = false;
  bool axistitlesinpanels = true;  // filled from its setting when the dialog opens
  // "Interspike"
  bool isi_to_ihwd = false;    // ISItoIHWd
  bool histparequal = false;   // Histparequal
  bool histnormalized = true;  // Histnormalized
  bool showcmaplevel = false;
  bool rankingnormalized = false;
  bool isisymmap_mu_rule = false;  // ISIsymmapcheckb
  std::string minspnum = "2";
  // "PSDF"
  bool precweight = true;  // PrecWeight
  std::string psdfth = "50";
  std::string precth = "33";
  // "Animation"
  std::string nmframes = "100";
  std::string relwinwidth = "5.0";
  std::string delayframe = "50.0";
  std::string annrepets = "1";
  std::string saveburst = "5";
  // "Burst"
  bool relbphase = true;
  bool burstbarphase = true;

  OptionsPage page = OptionsPage::kPsdf;  // shown at the next opening
};

// What the openers write into the animation fields before showing the
// dialog: frames as an integer, the relative width and the delay with one
// decimal ("5.0", "40.0").
void FillAnimationFields(OptionsDialogControls& c, const Options& o);

// The form's show event: the box follows the toolbar button, which may have
// changed the setting while the dialog was closed.
void FillOptionsControls(OptionsDialogControls& c, const Options& o);

struct OptionsOkResult {
  bool accepted = false;  // all fields valid: the dialog closes with OK
  // The first refused field, which takes the focus with its whole text
  // selected; kNone when accepted.
  OptionsField refused = OptionsField::kNone;
};

// "&OK": the fifteen boxes are stored first, whatever follows; then the
// fields are read in order and each valid value is stored, up to the first
// field that does not hold a number of its range. That one stops the check
// (the ones after it are not read); the minimum spikes and the two
// thresholds also go back to their start-up values, text and setting.
// Integer fields take leading blanks, a sign and digits; the two real fields
// a decimal number with a point. The thresholds must lie in their range as
// typed: a number past one byte is refused, not wrapped into a byte.
OptionsOkResult AcceptOptionsControls(OptionsDialogControls& c, Options& o);

// "&Default": the controls, not the settings, show the default values.
void DefaultOptionsControls(OptionsDialogControls& c);

}  // namespace qv

#endif  // QUORVEX_APP_OPTIONS_DIALOG_H
