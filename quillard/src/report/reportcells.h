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

}  // namespace quillard::reportcells

#include <vector>

class bookMfcSQL;

namespace quillard::reportcells {

// A line a writer makes up and hands the engine cell by cell: copies of a
// row's cells (their width and type kept, texts of their own) or fresh
// cells, linked in order so that the last one ends the line.
class MadeUpLine {
public:
    // Copies of the first `count` cells of the chain; size() is less when the
    // chain is shorter.
    MadeUpLine(const STR_BINDING* first, size_t count);
    // `count` fresh cells, all NULL text cells of no width.
    explicit MadeUpLine(size_t count);
    ~MadeUpLine();
    MadeUpLine(const MadeUpLine&) = delete;
    MadeUpLine& operator=(const MadeUpLine&) = delete;

    size_t size() const { return cells_.size(); }
    STR_BINDING& operator[](size_t i) { return cells_[i]; }
    void text(size_t i, std::string_view text) { setText(cells_[i], text); }
    // A text cell: the text, or NULL when it is empty.
    void name(size_t i, std::string_view text);
    // Every cell through the engine's cell output on line *row.
    void write(bookMfcSQL& engine, LONG* row, void* hstmt);

private:
    void link();
    std::vector<STR_BINDING> cells_;
};

// A number rounded to `places` (exact halves away from zero), right-aligned
// in `width` characters, then without its leading blanks: "12.50".
std::string numberText(double value, int places, unsigned width);

// The text cut to what the cell's buffer holds (at least STR_BINDING_BUFFER
// bytes with the NUL), never past it; marks it not NULL.
bool setTextCut(STR_BINDING& cell, std::string_view text);
// The value at `places` decimals, trimmed, as the cell's text; the cell
// becomes a right-aligned double the engine adds into its totals.
bool setNumber(STR_BINDING& cell, double value, int places);

}  // namespace quillard::reportcells
