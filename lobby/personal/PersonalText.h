#pragma once
// Text steps of the mail and profile screens.
#include <string>

namespace personal {

// Leading and trailing white space removed (TextTool::TrimBlank).
std::string Trim(const std::string& s);
// Characters of a UTF-8 text (a byte that does not start a character is not counted).
size_t CharCount(const std::string& s);

}  // namespace personal
