#include "brastow/storedrows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace brastow {

namespace {

uint32_t readLength(const char* at) {
    uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return n;
}

}  // namespace

void StoredRows::Free::operator()(char* p) const { std::free(p); }

// A row is its cell count, the length of each cell (kNull for NULL), then
// the cells' texts one after the other.
char* StoredRows::room(size_t bytes) {
    if (m_blocks.empty() || m_size - m_used < bytes) {
        // A new block; a row longer than a block gets one of its own size.
        // Plain pages: asking for huge ones had the kernel stop the thread
        // for up to 0.3 s at each new block to find one.
        m_size = std::max(bytes, kBlockBytes);
        char* block = static_cast<char*>(std::malloc(m_size));
        if (!block) throw std::bad_alloc();
        m_blocks.emplace_back(block);
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    m_used += bytes;
    return at;
}

void StoredRows::add(const STR_BINDING* first) {
    uint32_t count = 0;
    size_t text = 0;
    for (const STR_BINDING* b = first; b; b = b->pNext, ++count)
        if (b->lIndicator != STR_BINDING_NULL_DATA && b->pBuffer && b->lIndicator >= 0)
            text += std::min<size_t>(static_cast<size_t>(b->lIndicator), kNull - 1);
    char* row = room(sizeof(uint32_t) * (count + 1) + text);
    std::memcpy(row, &count, sizeof count);
    char* length = row + sizeof count;
    char* out = length + sizeof(uint32_t) * count;
    for (const STR_BINDING* b = first; b; b = b->pNext, length += sizeof(uint32_t)) {
        uint32_t n = kNull;
        if (b->lIndicator != STR_BINDING_NULL_DATA && b->pBuffer && b->lIndicator >= 0) {
            n = static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(b->lIndicator), kNull - 1));
            std::memcpy(out, b->pBuffer, n);
            out += n;
        }
        std::memcpy(length, &n, sizeof n);
    }
    m_rowAt.push_back(row);
}

size_t StoredRows::cells(size_t row) const { return row < m_rowAt.size() ? readLength(m_rowAt[row]) : 0; }

bool StoredRows::cell(size_t row, size_t column, std::string_view* text) const {
    if (row >= m_rowAt.size()) return false;
    Reader r(*this, row);
    std::string_view found;
    bool value = false;
    for (size_t c = 0; c <= column && c < r.cells(); ++c) value = r.next(&found);
    if (column >= r.cells() || !value) return false;
    if (text) *text = found;
    return true;
}

StoredRows::Reader::Reader(const StoredRows& rows, size_t row) {
    const char* at = rows.m_rowAt.at(row);
    m_cells = readLength(at);
    m_lengths = at + sizeof(uint32_t);
    m_text = m_lengths + sizeof(uint32_t) * m_cells;
}

bool StoredRows::Reader::next(std::string_view* text) {
    if (m_cell >= m_cells) return false;
    const uint32_t n = readLength(m_lengths + sizeof(uint32_t) * m_cell++);
    if (n == kNull) return false;
    if (text) *text = std::string_view(m_text, n);
    m_text += n;
    return true;
}

}  // namespace brastow
