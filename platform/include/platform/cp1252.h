// Windows-1252, the system's 8-bit text, to and from Unicode. Used where text
// leaves the system: font rendering, PDF text, the desktop view.
#pragma once
#include <string>
#include <string_view>

namespace plat::cp1252 {
// The Unicode code point of one byte. The five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char32_t toUnicode(unsigned char byte);
std::string toUtf8(std::string_view text);
// Characters without a Windows-1252 form become '?'; bad UTF-8 too.
std::string fromUtf8(std::string_view utf8);
}  // namespace plat::cp1252
