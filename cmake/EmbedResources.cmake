# Writes a C++ source that embeds a .rc-like template file and registers it
# under its module when the library loads. Run with -P, given INPUT, OUTPUT,
# MODULE and NAME.
file(READ "${INPUT}" _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " _bytes "${_bytes}")
set(_text "// Generated from ${NAME}: the dialog templates of ${MODULE}.
#include \"platform/resources.h\"

namespace {
const unsigned char kText[] = {
    ${_bytes}0};
const bool kRegistered = (plat::res::registerText(\"${MODULE}\", reinterpret_cast<const char*>(kText),
                                                  sizeof kText - 1, \"${NAME}\"),
                          true);
}  // namespace
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
  if(_old STREQUAL _text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${_text}")
