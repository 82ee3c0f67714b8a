// The rows of one result kept compactly (one block of text and a length per
// cell) while the engine finds the widths its text columns really have, then
// handed back one by one into the bindings, as a fetch would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "brastow/strbinding.h"

namespace brastow {

class RowStore {
public:
    void clear();
    // The row in the bindings (NULL cells included).
    void add(const STR_BINDING* first);
    size_t rows() const { return m_rows; }
    // The longest text of each column so far (0 for a column of NULLs).
    const std::vector<size_t>& widest() const { return m_widest; }
    // The next stored row into the bindings: 1, or 0 when none is left; a
    // failure code when a buffer could not grow.
    long next(STR_BINDING* first);
    bool replaying() const { return m_replaying; }
    void startReplay();

private:
    static constexpr uint32_t kNull = 0xFFFFFFFFu;
    std::string m_text;
    std::vector<uint32_t> m_lengths;
    std::vector<size_t> m_widest;
    size_t m_rows = 0;
    size_t m_columns = 0;
    bool m_replaying = false;
    size_t m_cell = 0;      // the next cell to hand back
    size_t m_offset = 0;    // and where its text starts
};

}  // namespace brastow
