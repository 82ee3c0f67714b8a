#include "reportcells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brastow/booknumber.h"

namespace quillard::reportcells {

std::string shown(const STR_BINDING& cell) {
    if (cell.lIndicator == STR_BINDING_NULL_DATA || !cell.pBuffer) return std::string();
    const size_t width = static_cast<size_t>(std::max<SHORT>(cell.siDisplaySize, 0));
    return std::string(cell.pBuffer, strnlen(cell.pBuffer, width));
}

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

bool setTextCut(STR_BINDING& cell, std::string_view text) {
    const size_t room = static_cast<size_t>(std::max(cell.lBufferSize, STR_BINDING_BUFFER)) - 1;
    return setText(cell, text.substr(0, std::min(text.size(), room)));
}

bool setNumber(STR_BINDING& cell, double value, int places) {
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, 12, &value);
    text.Trim();
    cell.bIsChar = FALSE;
    cell.siSqlType = brastow::sqltype::kDouble;
    return setText(cell, text.str());
}

}  // namespace quillard::reportcells
