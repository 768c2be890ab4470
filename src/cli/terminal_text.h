// cli/terminal_text.h - texts from files made safe to print on a terminal.
#ifndef QUORVEX_CLI_TERMINAL_TEXT_H
#define QUORVEX_CLI_TERMINAL_TEXT_H

#include <string>
#include <string_view>

namespace qv {

// A channel name or a line of a file quoted in a message may hold control
// bytes (an ESC sequence would move the cursor, recolour or retitle the
// terminal): each control byte but the tab becomes "\xHH". With `one_line`
// line ends become blanks first, so that a message keeps to one line;
// otherwise LF is kept.
std::string TerminalText(std::string_view text, bool one_line);

}  // namespace qv

#endif  // QUORVEX_CLI_TERMINAL_TEXT_H
