#include "brastow/storedrows.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace brastow {

namespace {

uint32_t readLength(const char* at) {
    uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return n;
}

uint16_t readShort(const char* at) {
    uint16_t n;
    std::memcpy(&n, at, sizeof n);
    return n;
}

size_t pageSize() {
    static const size_t size = [] {
        const long s = sysconf(_SC_PAGESIZE);
        return s > 0 ? static_cast<size_t>(s) : size_t{4096};
    }();
    return size;
}

// A cell's text as stored: up to the largest length a row records.
size_t storedLength(const STR_BINDING* b) { return std::min<size_t>(static_cast<size_t>(b->lIndicator), 0xFFFFFFFFu); }

bool holdsText(const STR_BINDING* b) {
    return b->lIndicator != STR_BINDING_NULL_DATA && b->pBuffer && b->lIndicator >= 0;
}

}  // namespace

StoredRows::~StoredRows() {
    for (const Block& b : m_blocks) munmap(b.at, b.size);
}

// A row is its cell count, two bytes of length for each cell (kNull for
// NULL, kLong for a cell whose length comes before its text), then the
// cells' texts one after the other.
char* StoredRows::room(size_t bytes) {
    if (m_blocks.empty() || m_size - m_used < bytes) {
        // A new block; a row longer than a block gets one of its own size.
        // Plain pages: asking for huge ones had the kernel stop the thread
        // for up to 0.3 s at each new block to find one.
        const size_t page = pageSize();
        const size_t size = (std::max(bytes, kBlockBytes) + page - 1) / page * page;
        m_blocks.reserve(m_blocks.size() + 1);  // so that a block made is never lost
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        m_blocks.push_back({static_cast<char*>(block), size});
        m_size = size;
        m_used = 0;
        m_ready = 0;
    }
    char* at = m_blocks.back().at + m_used;
    m_used += bytes;
    // The pages the rows are about to fill are had a window at a time, in
    // one call, just before the rows fill them: touched one by one, each
    // page was a fault of its own (a tenth of a run into a list). A short
    // result takes only a window. Where the kernel cannot, the pages come
    // as they are touched.
    if (m_used > m_ready) {
        const size_t to = std::min(m_size, (m_used + kWindowBytes - 1) / kWindowBytes * kWindowBytes);
        madvise(m_blocks.back().at + m_ready, to - m_ready, MADV_POPULATE_WRITE);
        m_ready = to;
    }
    return at;
}

void StoredRows::add(const STR_BINDING* first) {
    uint32_t count = 0;
    size_t text = 0;
    for (const STR_BINDING* b = first; b; b = b->pNext, ++count) {
        if (!holdsText(b)) continue;
        const size_t n = storedLength(b);
        text += n + (n >= kLong ? sizeof(uint32_t) : 0);
    }
    char* row = room(sizeof count + sizeof(uint16_t) * count + text);
    std::memcpy(row, &count, sizeof count);
    char* length = row + sizeof count;
    char* out = length + sizeof(uint16_t) * count;
    for (const STR_BINDING* b = first; b; b = b->pNext, length += sizeof(uint16_t)) {
        uint16_t mark = kNull;
        if (holdsText(b)) {
            const size_t n = storedLength(b);
            if (n >= kLong) {
                const auto whole = static_cast<uint32_t>(n);
                std::memcpy(out, &whole, sizeof whole);
                out += sizeof whole;
                mark = kLong;
            } else {
                mark = static_cast<uint16_t>(n);
            }
            std::memcpy(out, b->pBuffer, n);
            out += n;
        }
        std::memcpy(length, &mark, sizeof mark);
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
    m_text = m_lengths + sizeof(uint16_t) * m_cells;
}

bool StoredRows::Reader::next(std::string_view* text) {
    if (m_cell >= m_cells) return false;
    const uint16_t mark = readShort(m_lengths + sizeof(uint16_t) * m_cell++);
    if (mark == kNull) return false;
    size_t n = mark;
    if (mark == kLong) {
        n = readLength(m_text);
        m_text += sizeof(uint32_t);
    }
    if (text) *text = std::string_view(m_text, n);
    m_text += n;
    return true;
}

}  // namespace brastow
