// app/axis_title.h - the axis title of a panel for the status bar.
#ifndef QUORVEX_APP_AXIS_TITLE_H
#define QUORVEX_APP_AXIS_TITLE_H

#include "render/axis_title.h"

namespace qv {

class Application;

// Writes the selected panel's axis title into the second status bar field;
// without a title the field is left alone. Returns whether there was one.
bool ShowAxisTitle(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_AXIS_TITLE_H
