/*
 * Reads and fills the cells of a report line, each an STR_BINDING with its text in a heap buffer
 * and its length or null mark in lIndicator. Text and numbers both go in through setText, the one
 * place a buffer grows. A MadeUpLine owns a separate chain of cells: it starts out null, is
 * filled, then goes to the engine cell by cell, and its destructor frees the buffers.
 */
#include "reportcells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brastow/booknumber.h"
#include "platform/cstring.h"
#include "platform/number.h"

namespace quillard::reportcells {

// Cuts at siDisplaySize: with 5, "ABCDEFG" gives "ABCDE"; a negative size counts as 0 and gives an
// empty text.
std::string shown(const STR_BINDING& cell) {
    if (cell.lIndicator == STR_BINDING_NULL_DATA || !cell.pBuffer) return std::string();
    const size_t width = static_cast<size_t>(std::max<SHORT>(cell.siDisplaySize, 0));
    return std::string(cell.pBuffer, strnlen(cell.pBuffer, width));
}

// The text must not point into the cell's own buffer, which realloc may move. On false the old
// buffer and its text still stand.
bool setText(STR_BINDING& cell, std::string_view text) {
    // The engine's buffers come from malloc and grow with realloc.
    const long need = static_cast<long>(text.size()) + 1;
    if (!cell.pBuffer || cell.lBufferSize < need) {
        const long size = std::max(need, STR_BINDING_BUFFER);
        char* grown = static_cast<char*>(std::realloc(cell.pBuffer, static_cast<size_t>(size)));
        if (!grown) return false;
        cell.pBuffer = grown;
        cell.lBufferSize = size;
    }
    std::memcpy(cell.pBuffer, text.data(), text.size());
    cell.pBuffer[text.size()] = '\0';
    cell.lIndicator = static_cast<long>(text.size());
    return true;
}

void blank(STR_BINDING& cell) {
    if (cell.pBuffer && cell.lBufferSize > 0) cell.pBuffer[0] = '\0';
    cell.lIndicator = STR_BINDING_NULL_DATA;
}

}  // namespace quillard::reportcells

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"

namespace quillard::reportcells {

MadeUpLine::MadeUpLine(const STR_BINDING* first, size_t count) {
    for (const STR_BINDING* b = first; b && cells_.size() < count; b = b->pNext) {
        STR_BINDING copy = *b;
        // The copy lets go of the source's buffer, which the destructor would otherwise free under
        // its owner.
        copy.pBuffer = nullptr;
        copy.lBufferSize = 0;
        copy.lIndicator = STR_BINDING_NULL_DATA;
        cells_.push_back(copy);
    }
    // Linked last, because push_back can move the cells and leave earlier pNext pointers dangling.
    link();
}

MadeUpLine::MadeUpLine(size_t count) : cells_(count) {
    for (STR_BINDING& c : cells_) {
        c.lIndicator = STR_BINDING_NULL_DATA;
        c.bIsChar = TRUE;
        c.siSqlType = 12;
    }
    link();
}

MadeUpLine::~MadeUpLine() {
    for (STR_BINDING& c : cells_) std::free(c.pBuffer);
}

void MadeUpLine::link() {
    for (size_t i = 0; i < cells_.size(); ++i) cells_[i].pNext = i + 1 < cells_.size() ? &cells_[i + 1] : nullptr;
}

void MadeUpLine::name(size_t i, std::string_view text) {
    setText(cells_[i], text);
    // setText left a length of 0 for an empty name; here it becomes null.
    if (text.empty())
        cells_[i].lIndicator = STR_BINDING_NULL_DATA;
    else
        cells_[i].bIsChar = TRUE;
}

void MadeUpLine::write(bookMfcSQL& engine, LONG* row, void* hstmt) {
    for (size_t i = 0; i < cells_.size(); ++i)
        engine.MfcSQLOutput(nullptr, &cells_[i], row, static_cast<LONG>(i), hstmt);
}

std::string numberText(double value, int places, unsigned width) {
    CString text;
    double rounded = value;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, width, &rounded);
    return text.TrimLeft().str();
}

bool setTextCut(STR_BINDING& cell, std::string_view text) {
    // One byte is kept for the terminator, so a cut text never makes the buffer outgrow the larger
    // of its present and default size.
    const size_t room = static_cast<size_t>(std::max(cell.lBufferSize, STR_BINDING_BUFFER)) - 1;
    return setText(cell, text.substr(0, std::min(text.size(), room)));
}

bool setNumber(STR_BINDING& cell, double value, int places) {
    // The system's one rounding, as bookNumber::FormatDecimalPlace writes it.
    cell.bIsChar = FALSE;
    // The type is set before the text and stays numeric even when setText fails.
    cell.siSqlType = brastow::sqltype::kDouble;
    return setText(cell, plat::formatFixed(value, places));
}

}  // namespace quillard::reportcells
