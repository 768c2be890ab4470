// app/keys.h - the keys the main window handles itself, and parameter stepping.
#ifndef QUORVEX_APP_KEYS_H
#define QUORVEX_APP_KEYS_H

namespace qv {

class Application;

inline constexpr char kEnterKey = '\r';

// A character typed in the main window: "-" and "+" step the selected
// parameter, "p" the next panel, "." and "," turn a 3D return map, "b" sets
// the burst threshold from the histogram cursor, the digits show one channel
// in every panel, "k" the next bin kernel, "~" and "{" the next DDF block
// length, Enter one line of the statistics file. Other characters do
// nothing. (The form's FormKeyPress.)
void OnKeyTyped(Application& app, char key);

// Ctrl with keypad digit n (1..8): the selected panel shows channel n (the
// form's FormKeyDown).
void OnDigitKeyDown(Application& app, int keypad_digit, bool ctrl, bool other_modifiers);

// One step of the selected parameter up or down (the buttons beside the
// parameter list, "+" and "-", the mouse wheel); a step that changed it is
// shown and applied to the panels. Returns whether it changed.
bool StepSelectedParameter(Application& app, bool increase);

// The next bin kernel after `kernel`: Rect, Triang, Gauss, Hann, Sinc, Rect.
int NextBinKernel(int kernel);

}  // namespace qv

#endif  // QUORVEX_APP_KEYS_H
