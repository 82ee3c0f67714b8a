#include "rowstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brastow {

void RowStore::clear() {
    std::string().swap(m_text);
    std::vector<uint32_t>().swap(m_lengths);
    m_widest.clear();
    m_rows = m_columns = m_cell = m_offset = 0;
    m_replaying = false;
}

void RowStore::add(const STR_BINDING* first) {
    size_t c = 0;
    for (const STR_BINDING* b = first; b; b = b->pNext, ++c) {
        if (c >= m_widest.size()) m_widest.push_back(0);
        if (b->lIndicator == STR_BINDING_NULL_DATA || !b->pBuffer || b->lIndicator < 0) {
            m_lengths.push_back(kNull);
            continue;
        }
        const size_t length = std::min<size_t>(static_cast<size_t>(b->lIndicator), kNull - 1);
        m_text.append(b->pBuffer, length);
        m_lengths.push_back(static_cast<uint32_t>(length));
        m_widest[c] = std::max(m_widest[c], strnlen(b->pBuffer, length));
    }
    m_columns = std::max(m_columns, c);
    ++m_rows;
}

void RowStore::startReplay() {
    m_replaying = true;
    m_cell = m_offset = 0;
}

long RowStore::next(STR_BINDING* first) {
    if (m_cell >= m_lengths.size()) return 0;
    for (STR_BINDING* b = first; b && m_cell < m_lengths.size(); b = b->pNext) {
        const uint32_t length = m_lengths[m_cell++];
        if (length == kNull) {
            b->lIndicator = STR_BINDING_NULL_DATA;
            if (b->pBuffer) b->pBuffer[0] = '\0';
            continue;
        }
        const long need = static_cast<long>(length) + 1;
        if (!b->pBuffer || b->lBufferSize < need) {
            const long size = std::max(need, STR_BINDING_BUFFER);
            char* grown = static_cast<char*>(std::realloc(b->pBuffer, static_cast<size_t>(size)));
            if (!grown) return -1;
            b->pBuffer = grown;
            b->lBufferSize = size;
        }
        std::memcpy(b->pBuffer, m_text.data() + m_offset, length);
        b->pBuffer[length] = '\0';
        b->lIndicator = static_cast<long>(length);
        m_offset += length;
    }
    return 1;
}

}  // namespace brastow
