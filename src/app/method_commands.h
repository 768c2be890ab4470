// app/method_commands.h - the burst method, the PSTH jitter band and the trial condition items.
#ifndef QUORVEX_APP_METHOD_COMMANDS_H
#define QUORVEX_APP_METHOD_COMMANDS_H

#include <string_view>

namespace qv {

class Application;

// The items of "Burst detection method": the four methods (a choice of one)
// and "Method parameters...", which asks for the chosen method's parameters
// as "name=value,..." text. Any change recomputes every panel. False for
// other controls.
bool BurstMethodCommand(Application& app, std::string_view control);

// "Jitter band" (on or off), "Band parameters..." ("shuffles=N,jitter=J"),
// "Overlay conditions" (on or off) and "Condition..." (the one condition
// whose trials the PSTHs average, or every trial), each followed by
// Recompute all. False for other controls.
bool PsthBandCommand(Application& app, std::string_view control);

}  // namespace qv

#endif  // QUORVEX_APP_METHOD_COMMANDS_H
