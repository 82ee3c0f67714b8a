// Registers the library under its Windows name when it is loaded.
#include "platform/app.h"

namespace {
const HMODULE g_module = plat::registerModule("Brastow40");
}
