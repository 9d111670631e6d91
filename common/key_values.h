#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vertix {

// Settings kept with an estimate or with one of its rows: byte-string keys to byte-string values
// (Windows-1251 like every text of the program). A feature that keeps something with the
// estimate adds its own key; the estimate file writes and reads every key without knowing it.
// Key names in use: the estimate's "stage", "book", "vat", "index", "contract" and its
// requisites "requisites.works", "requisites.designer", "requisites.customer",
// "requisites.contract", "requisites.contract date", "requisites.appendix",
// "requisites.estimate", "requisites.position1" ... "requisites.position3",
// "requisites.name1" ... "requisites.name3"; each row's "book" and "source" (the justification
// of its price). Other features take their own names.
using KeyValues = std::map<std::string, std::string, std::less<>>;

// The value of `key`, or `fallback` when the map has none.
std::string valueOr(const KeyValues& values, std::string_view key, std::string_view fallback);

// Writes each byte that would break the estimate file's format ("%", ";", "=", "#", CR, LF and
// NUL) as "%" and two capital hex digits; every other byte stays as it is.
std::string percentEncode(std::string_view text);
// The inverse: "%" with two hex digits (either case) is that byte; a "%" without them stays as
// it is, so no text fails to decode.
std::string percentDecode(std::string_view text);

} // namespace vertix
