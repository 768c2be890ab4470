// cli/json_writer.h - the pieces of JSON text the batch reports are made of.
#ifndef QUORVEX_CLI_JSON_WRITER_H
#define QUORVEX_CLI_JSON_WRITER_H

#include <string>
#include <string_view>

#include "model/text_format.h"  // ShortestNumberText

namespace qv {

// Appends `text` as a JSON string literal. Quotes, backslashes and control
// characters are escaped; well-formed UTF-8 passes through unchanged. Names
// from older files may be in an 8-bit character set, so a byte that does not
// belong to a well-formed UTF-8 sequence is taken as Latin-1 and written as
// the UTF-8 of that character: the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// Appends the shortest text that reads back as exactly `value`; a value that
// JSON cannot hold (NaN, infinity) becomes null.
void AppendJsonNumber(std::string& out, double value);


}  // namespace qv

#endif  // QUORVEX_CLI_JSON_WRITER_H
