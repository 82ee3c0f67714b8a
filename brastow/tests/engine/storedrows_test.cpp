// The engine's stored rows: what goes in comes back, cell by cell, and a row
// once stored is never moved or copied again, however many follow it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "brastow/storedrows.h"

namespace {

using Cell = std::optional<std::string>;  // nullopt: NULL

// A row of bindings holding the cells, as a fetch leaves them.
class Bindings {
public:
    explicit Bindings(const std::vector<Cell>& cells) : m_texts(cells.size()), m_bindings(cells.size()) {
        for (size_t c = 0; c < cells.size(); ++c) {
            STR_BINDING& b = m_bindings[c];
            b = STR_BINDING{};
            m_texts[c] = cells[c].value_or("") + '\0';
            b.pBuffer = m_texts[c].data();
            b.lBufferSize = static_cast<long>(m_texts[c].size());
            b.lIndicator = cells[c] ? static_cast<long>(cells[c]->size()) : STR_BINDING_NULL_DATA;
            b.pNext = c + 1 < cells.size() ? &m_bindings[c + 1] : nullptr;
        }
    }
    const STR_BINDING* first() const { return m_bindings.empty() ? nullptr : &m_bindings[0]; }

private:
    std::vector<std::string> m_texts;
    std::vector<STR_BINDING> m_bindings;
};

std::vector<Cell> readBack(const brastow::StoredRows& rows, size_t row) {
    std::vector<Cell> out;
    for (size_t c = 0; c < rows.cells(row); ++c) {
        std::string_view text;
        out.push_back(rows.cell(row, c, &text) ? Cell(std::string(text)) : std::nullopt);
    }
    return out;
}

TEST(StoredRows, EachRowComesBackCellByCellWithItsNulls) {
    const std::vector<std::vector<Cell>> table = {
        {Cell("1"), Cell("Utah"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {Cell(""), Cell("a b "), Cell("2026-05-01 06:00:00")},  // empty is not NULL
        {Cell("only one")},
    };
    brastow::StoredRows rows;
    for (const auto& row : table) rows.add(Bindings(row).first());
    ASSERT_EQ(rows.rows(), table.size());
    for (size_t r = 0; r < table.size(); ++r) EXPECT_EQ(readBack(rows, r), table[r]) << "row " << r;
    EXPECT_FALSE(rows.cell(3, 1, nullptr)) << "past the row's cells";
    EXPECT_FALSE(rows.cell(9, 0, nullptr)) << "past the rows";

    // In order, as the engine hands rows back.
    brastow::StoredRows::Reader reader(rows, 2);
    std::string_view text;
    ASSERT_EQ(reader.cells(), 3u);
    EXPECT_TRUE(reader.next(&text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.next(&text));
    EXPECT_EQ(text, "a b ");
    EXPECT_TRUE(reader.next(&text));
    EXPECT_EQ(text, "2026-05-01 06:00:00");
    EXPECT_FALSE(reader.next(&text)) << "no fourth cell";
}

// A cell's length is kept in two bytes up to a bound and in four past it:
// the cells on either side of the bound come back whole, beside short ones.
TEST(StoredRows, CellsAroundTheLongLengthBoundComeBackWhole) {
    brastow::StoredRows rows;
    std::vector<std::vector<Cell>> table;
    for (size_t length : {size_t{0xFFFC}, size_t{0xFFFD}, size_t{0xFFFE}, size_t{0xFFFF}, size_t{0x10000}})
        table.push_back(
            {Cell("a"), Cell(std::string(length, static_cast<char>('a' + length % 26))), std::nullopt, Cell("z")});
    for (const auto& row : table) rows.add(Bindings(row).first());
    for (size_t r = 0; r < table.size(); ++r) EXPECT_EQ(readBack(rows, r), table[r]) << "row " << r;
}

// A long result fills block after block: a stored cell stays at its place
// (nothing stored is reallocated and copied as the rows grow), and a row
// longer than a block gets a block of its own.
TEST(StoredRows, StoredCellsStayWhereTheyWerePutAsBlocksAreAdded) {
    brastow::StoredRows rows;
    rows.add(Bindings({Cell("first"), Cell("row")}).first());
    std::string_view first;
    ASSERT_TRUE(rows.cell(0, 0, &first));
    const char* const at = first.data();

    const std::string cell(1000, 'x');
    const size_t perBlock = brastow::StoredRows::kBlockBytes / cell.size();
    for (size_t r = 0; r < 3 * perBlock; ++r) rows.add(Bindings({Cell(std::to_string(r)), Cell(cell)}).first());
    const std::string huge(brastow::StoredRows::kBlockBytes + 10, 'h');
    rows.add(Bindings({Cell("huge"), Cell(huge)}).first());
    rows.add(Bindings({Cell("after"), std::nullopt}).first());

    EXPECT_GE(rows.blocks(), 4u);
    ASSERT_TRUE(rows.cell(0, 0, &first));
    EXPECT_EQ(first.data(), at) << "the first row was moved";
    EXPECT_EQ(first, "first");
    const size_t last = rows.rows() - 1;
    EXPECT_EQ(readBack(rows, last - 1), (std::vector<Cell>{Cell("huge"), Cell(huge)}));
    EXPECT_EQ(readBack(rows, last), (std::vector<Cell>{Cell("after"), std::nullopt}));
    EXPECT_EQ(readBack(rows, 1 + 2 * perBlock), (std::vector<Cell>{Cell(std::to_string(2 * perBlock)), Cell(cell)}));
}

}  // namespace
