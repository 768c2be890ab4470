// app/channel_buttons.h - the channel buttons C0 and C1 and the keys that choose channels.
#ifndef QUORVEX_APP_CHANNEL_BUTTONS_H
#define QUORVEX_APP_CHANNEL_BUTTONS_H

namespace qv {

class Application;

// A click on channel button n (1..8) of row 0 ("C0:") or row 1 ("C1:")
// (the buttons' CellbutPress). Buttons of channels that are not loaded, and the C1 row where the
// panel takes one channel, do nothing.
void PressChannelButton(Application& app, int row, int n);
// A double click on C0 button n (CellbutDblClick), and the digit keys: every
// panel shows channel n, then all panels are recomputed.
void DoubleClickChannelButton(Application& app, int n);
// Ctrl and keypad n: the selected panel shows channel n.
void SelectedPanelChannel(Application& app, int n);

}  // namespace qv

#endif  // QUORVEX_APP_CHANNEL_BUTTONS_H
