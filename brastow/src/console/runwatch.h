// The console's watch over a long run, declared with the library's headers
// (brastow/consolerunwatch.h) so the report pages use it too.
#pragma once
#include "brastow/consolerunwatch.h"
