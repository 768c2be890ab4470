// app/method_commands.h - the burst method, the PSTH jitter band and the trial condition items.
#ifndef QUORVEX_APP_METHOD_COMMANDS_H
#define QUORVEX_APP_METHOD_COMMANDS_H

#include <string_view>

namespace qv {

class Application;

// The items of "Burst detection method": one of the four methods (a
// BurstMethod as int), and "Method parameters...", which asks for the chosen
// method's parameters as "name=value,..." text. Any change recomputes every
// panel.
void ChooseBurstMethod(Application& app, int method);
void AskBurstMethodParameters(Application& app);

// "Band parameters..." ("shuffles=N,jitter=J") and "Condition..." (the one
// condition whose trials the PSTHs average, or every trial), each followed
// by Recompute all. "Jitter band" and "Overlay conditions" are options that
// the command table toggles.
void AskBandParameters(Application& app);
void AskTrialCondition(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_METHOD_COMMANDS_H
