// Reading and rewriting the text of a query cell, as the writer's blocks do
// before they hand a cell back to the engine.
#pragma once
#include <string>
#include <string_view>

#include "brastow/strbinding.h"

namespace quillard::reportcells {

// The cell's text as the engine would show it: its first display-width
// characters; "" for a NULL cell.
std::string shown(const STR_BINDING& cell);
// Replaces the cell's text (the buffer grows when it must) and marks it not
// NULL; a cell without a buffer gets one.
bool setText(STR_BINDING& cell, std::string_view text);
// Empties the cell and marks it NULL: the engine prints blanks of its width.
void blank(STR_BINDING& cell);
// The number at `places` decimals, right-aligned in `width` characters, as
// the cell's text; false (the cell as it was) when it cannot grow.
bool setNumber(STR_BINDING& cell, double value, int places, int width = 10);

}  // namespace quillard::reportcells
