// app/parameter_change.h - what follows a changed analysis parameter.
#ifndef QUORVEX_APP_PARAMETER_CHANGE_H
#define QUORVEX_APP_PARAMETER_CHANGE_H

namespace qv {

class Application;

// Recomputes or repaints the panels whose graph uses the current parameter
// (ws.parameter_id). Hidden panels are skipped; a full panel's zoom window,
// and its linked partner's, are cleared first; lags that a return map or a
// Y1/Y0 plot applies when drawing only repaint.
void ApplyParameterChange(Application& app);

// While the last reading of the parameter file succeeded: reads the stored
// parameters from it again and recomputes all panels. Otherwise nothing
// happens. Returns whether the file was read.
bool ReloadParameters(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_PARAMETER_CHANGE_H
