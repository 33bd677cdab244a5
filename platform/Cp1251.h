#pragma once
// Code page 1251 is what files, the wire and the screen texts use; Qt and the
// terminal speak UTF-8. These convert between the two.
#include <string>
#include <string_view>

// Every byte has a character except 0x98, which becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Characters with no byte in the code page, and malformed UTF-8, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
