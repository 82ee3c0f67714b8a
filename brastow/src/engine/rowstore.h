// The rows of one result kept (brastow::StoredRows) while the engine finds
// the widths its text columns really have, then handed back one by one into
// the bindings, as a fetch would. The rows can be shared with a list output.
#pragma once
#include <memory>
#include <vector>

#include "brastow/storedrows.h"
#include "brastow/strbinding.h"

namespace brastow {

class RowStore {
public:
    // Lets the rows go (a list that shares them keeps them) and starts anew.
    void clear();
    // The row in the bindings (NULL cells included).
    void add(const STR_BINDING* first);
    // The row's cells counted into the widest, the row not kept.
    void measure(const STR_BINDING* first);
    size_t rows() const { return m_rows->rows(); }
    // The longest text of each column so far (0 for a column of NULLs).
    const std::vector<size_t>& widest() const { return m_widest; }
    // The next stored row into the bindings: 1, or 0 when none is left; a
    // failure code when a buffer could not grow.
    long next(STR_BINDING* first);
    // The row next() handed back last.
    size_t lastRow() const { return m_next - 1; }
    bool replaying() const { return m_replaying; }
    void startReplay();
    const std::shared_ptr<const StoredRows>& shared() const { return m_shared; }

private:
    std::shared_ptr<StoredRows> m_rows = std::make_shared<StoredRows>();
    std::shared_ptr<const StoredRows> m_shared = m_rows;
    std::vector<size_t> m_widest;
    bool m_replaying = false;
    size_t m_next = 0;  // the next row to hand back
};

}  // namespace brastow
