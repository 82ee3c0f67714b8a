// The rows of one result as the query engine read them. Each row's cells lie
// together in a block; a block is allocated once and never grown or moved,
// so a long result is not copied again as it grows, a row stays where it was
// put, and the rows can be shared with a list that shows them. A block's
// pages are had from the system a window at a time, just before the rows
// fill them, not one by one as the rows first touch them.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "brastow/strbinding.h"

namespace brastow {

class StoredRows {
public:
    static constexpr size_t kBlockBytes = size_t{2} << 20;
    // The pages of a block are had this many bytes at a time.
    static constexpr size_t kWindowBytes = size_t{128} << 10;

    StoredRows() = default;
    StoredRows(const StoredRows&) = delete;
    StoredRows& operator=(const StoredRows&) = delete;
    ~StoredRows();

    // The row in the bindings (NULL cells included).
    void add(const STR_BINDING* first);
    size_t rows() const { return m_rowAt.size(); }
    size_t cells(size_t row) const;
    // A cell's text; false for NULL or for no such cell.
    bool cell(size_t row, size_t column, std::string_view* text) const;
    size_t blocks() const { return m_blocks.size(); }

    // A row read cell by cell, in order.
    class Reader {
    public:
        Reader(const StoredRows& rows, size_t row);
        size_t cells() const { return m_cells; }
        // The next cell: false for NULL.
        bool next(std::string_view* text);

    private:
        const char* m_lengths = nullptr;  // two bytes a cell
        const char* m_text = nullptr;
        size_t m_cells = 0;
        size_t m_cell = 0;
    };

private:
    // A cell's length in its row: kNull for NULL; from kLong on, the length
    // is in the four bytes before the cell's text.
    static constexpr uint16_t kNull = 0xFFFF;
    static constexpr uint16_t kLong = 0xFFFE;
    char* room(size_t bytes);
    struct Block {
        char* at;
        size_t size;
    };
    std::vector<Block> m_blocks;
    size_t m_used = 0;   // of the last block
    size_t m_size = 0;   // the last block's size
    size_t m_ready = 0;  // of the last block, the bytes whose pages are had
    std::deque<const char*> m_rowAt;
};

}  // namespace brastow
