/*
 * Keeps a result's rows and the longest text of each column, then plays the rows back into a chain
 * of bindings. After clear(), add() or measure() takes each row; startReplay() then rewinds, and
 * next() runs until it gives 0.
 */
#include "rowstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brastow {

void RowStore::clear() {
    m_rows = std::make_shared<StoredRows>();
    // Must follow m_rows, or shared() would still hand out the rows of the result before.
    m_shared = m_rows;
    m_widest.clear();
    m_next = 0;
    m_replaying = false;
}

void RowStore::add(const STR_BINDING* first) {
    measure(first);
    m_rows->add(first);
}

void RowStore::measure(const STR_BINDING* first) {
    size_t c = 0;
    for (const STR_BINDING* b = first; b; b = b->pNext, ++c) {
        if (c >= m_widest.size()) m_widest.push_back(0);
        if (b->lIndicator == STR_BINDING_NULL_DATA || !b->pBuffer || b->lIndicator < 0) continue;
        // Counts only up to a NUL, even if the indicator gives a longer length.
        m_widest[c] = std::max(m_widest[c], strnlen(b->pBuffer, static_cast<size_t>(b->lIndicator)));
    }
}

void RowStore::startReplay() {
    m_replaying = true;
    m_next = 0;
}

long RowStore::next(STR_BINDING* first) {
    if (m_next >= m_rows->rows()) return 0;
    StoredRows::Reader row(*m_rows, m_next++);
    for (STR_BINDING* b = first; b; b = b->pNext) {
        std::string_view text;
        // False for NULL and also when the chain has more bindings than the row has cells.
        if (!row.next(&text)) {
            b->lIndicator = STR_BINDING_NULL_DATA;
            if (b->pBuffer) b->pBuffer[0] = '\0';
            continue;
        }
        const long need = static_cast<long>(text.size()) + 1;
        if (!b->pBuffer || b->lBufferSize < need) {
            const long size = std::max(need, STR_BINDING_BUFFER);
            char* grown = static_cast<char*>(std::realloc(b->pBuffer, static_cast<size_t>(size)));
            if (!grown) return -1;
            b->pBuffer = grown;
            b->lBufferSize = size;
        }
        std::memcpy(b->pBuffer, text.data(), text.size());
        b->pBuffer[text.size()] = '\0';
        b->lIndicator = static_cast<long>(text.size());
    }
    return 1;
}

}  // namespace brastow
