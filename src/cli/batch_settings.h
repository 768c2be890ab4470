// cli/batch_settings.h - parameters and settings named on the command line.
#ifndef QUORVEX_CLI_BATCH_SETTINGS_H
#define QUORVEX_CLI_BATCH_SETTINGS_H

#include <string>

namespace qv {

class Application;

// CODE=VALUE: the parameter with that four-letter code (any case) takes the
// value as the parameter dialog takes typed text. Returns why it was refused,
// or the empty text.
std::string ApplyParameterSetting(Application& app, const std::string& assignment);

// NAME=VALUE: the setting of the options dialog control or check-mark menu
// item of that name ("skipzero=off", "minspnum_edit=3"): on or off for boxes
// and items, a number of the dialog's range for its text fields. Turning
// "m_lookforddf" off closes an open voltage-trace file, as the menu item does.
// Returns why it was refused, or the empty text.
std::string ApplyOptionSetting(Application& app, const std::string& assignment);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_SETTINGS_H
