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
// The text cut to what the cell's buffer holds (at least STR_BINDING_BUFFER
// bytes with the NUL), never past it; marks it not NULL.
bool setTextCut(STR_BINDING& cell, std::string_view text);
// The value at `places` decimals, trimmed, as the cell's text; the cell
// becomes a right-aligned double the engine adds into its totals.
bool setNumber(STR_BINDING& cell, double value, int places);

}  // namespace quillard::reportcells
