/*
 * Runs the order query in a grid and completes its cells while the rows are being read. The open
 * function pairs the grid with a writer, and run executes the statement through them. The writer
 * meets the cells in column order: column 0 loads the order's facts into m_row, and later columns
 * turn those into names and water text, so the statement must keep its column positions. Each row
 * keeps its order id as item data. A chosen row reaches the page as a command through CoordCoord,
 * and follow goes the other way.
 */
#include "orderlist.h"

#include <cstdlib>
#include <cstring>

#include "bookpageorder.h"
#include "brastow/book.h"
#include "brastow/sqllist.h"
#include "quillard/kestranecdatabase.h"

MfcControlSQLOrderList::MfcControlSQLOrderList(CWnd* parent, LONG kind, CString title, RECT* rect, int reset,
                                               kestraneCDatabase* database, bookpageOrder* page)
    : MfcControlSQL(parent, kind, title, rect, reset, database), m_pPage(page) {}

MfcControlSQLOrderList::MfcControlSQLOrderList(CWnd*) : MfcControlSQL(nullptr) {}

MfcControlSQLOrderList::~MfcControlSQLOrderList() = default;

MfcControlSQLOrderList* MfcControlSQLOrderList::open(book* owner, RECT* rect, kestraneCDatabase* database,
                                                     bookpageOrder* page) {
    auto* grid = new MfcControlSQLOrderList(owner, 4, "UoM Order List", rect, 1, database, page);
    if (!grid->GetSafeHwnd()) {
        delete grid;
        return nullptr;
    }
    // The constructor reports failure through hr. The grid is returned even when the writer failed
    // and was deleted, which is why run tests GetSQLExec for null.
    LONG hr = 0;
    auto* writer = new cfUoMOrderList(&hr, grid, 256, 1, database);
    if (hr == 0) {
        // Columns 0 to 5 are hidden but still read: column 0 gives the order id and column 5 the
        // gate that the visible cells are filled from.
        for (int column = 0; column <= 5; ++column) writer->columnSettings[column].bShown = FALSE;
        grid->SetCoordinateWindow(::GetDlgItem(page->window(), bookpageOrder::kList), 1);
        grid->SetSQLExec(writer);
    } else {
        delete writer;
    }
    return grid;
}

// The grid is sized and shown even when the statement fails; the caller learns of the failure from
// the result.
LONG MfcControlSQLOrderList::run(const CString& sql) {
    const LONG hr = SQLExecute(sql);
    if (cfSQLExecSQL* writer = GetSQLExec()) writer->listColAutoWidth();
    ShowWindow(SW_SHOWNORMAL);
    SetFocus();
    return hr;
}

void MfcControlSQLOrderList::follow() {
    if (SQLList* list = GetList()) list->Coord();
}

// The command is sent and not posted, so the page has handled it before the grid goes on.
LONG MfcControlSQLOrderList::CoordCoord() {
    if (!m_pPage) return E_UNEXPECTED;
    // The list's own coordination has selected the entry holding the row's order id.
    if (GetKind() == 4 && m_pPage->window())
        ::SendMessage(m_pPage->window(), WM_COMMAND, bookpageOrder::kSelectOrder, 0);
    return 0;
}

cfUoMOrderList::cfUoMOrderList(LONG* result) : cfSQLExecSQL(result) {}

cfUoMOrderList::cfUoMOrderList(LONG* result, MfcControlSQLOrderList* grid, UINT, int, kestraneCDatabase* database)
    : cfSQLExecSQL(result), m_pDatabase(database), m_pGrid(grid) {}

LONG cfUoMOrderList::SQLExecute() {
    const LONG hr = SQLExec::SQLExecute();
    if (hr == 0 && m_pGrid) listColAutoWidth();
    return hr;
}

// The cell holds the whole text: its buffer grows to fit.
void cfUoMOrderList::writeCell(STR_BINDING* cell, const CString& text) {
    // The size counts the terminator and the indicator does not: a text of 10 characters needs 11
    // bytes and sets the indicator to 10. When the buffer cannot grow, the cell keeps its earlier
    // text.
    const LONG size = text.GetLength() + 1;
    if (cell->lBufferSize < size && reportAdjustBindingSize(cell, size, 0) != 0) return;
    std::memcpy(cell->pBuffer, text.GetString(), static_cast<size_t>(size));
    cell->lIndicator = text.GetLength();
}

LONG cfUoMOrderList::MfcSQLOutput(char* text, STR_BINDING* cell, LONG* row, LONG column, void* statement) {
    kestraneCDatabase* d = m_pDatabase;
    const bool value = cell && cell->lIndicator != STR_BINDING_NULL_DATA;
    if (column == 0) {
        // The facts start again at -1 for each row, so an order that cannot be read shows nothing
        // of the row before it.
        m_row = Row{};
        if (value && d) {
            m_row.order = std::atol(cell->pBuffer);
            if (d->OrderGet(m_row.order, &m_row.holding, &m_row.sourceType, nullptr, nullptr, nullptr, nullptr,
                            &m_row.gate, &m_row.lease, &m_row.category, &m_row.inventory) == 0) {
                // The lease is tested first, then the extra inventory, then the holding, so an
                // order that names several is described by the first of them. For a lease the user
                // is the lease's own, while source type and category come from the holding it was
                // taken from.
                if (m_row.lease > 0) {
                    LONG holding = -1, user = -1;
                    if (d->WaterLeaseGetLease(m_row.lease, &holding, &user, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                                              /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                              /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                              /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr,
                                              /*bValid=*/nullptr) == 0) {
                        m_row.user = user;
                        d->GetWaterTypeUser(
                            holding, nullptr, &m_row.sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                            /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                            /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr, &m_row.category);
                    }
                } else if (m_row.inventory > 0) {
                    d->OrderInventoryFacts(m_row.inventory, &m_row.sourceType, &m_row.category, &m_row.inventoryLease,
                                           &m_row.reason, &m_row.user);
                } else if (m_row.holding > 0) {
                    d->GetWaterTypeUser(m_row.holding, &m_row.user, &m_row.sourceType, /*waterShares=*/nullptr,
                                        /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                                        /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                        /*categoryAbbreviation=*/nullptr, &m_row.category);
                }
            }
        }
    } else if (column == 5) {
        // The statement's gate replaces the one OrderGet gave; a null cell makes it -1, and column
        // 11 then looks up no name.
        m_row.gate = value ? std::atol(cell->pBuffer) : -1;
    } else if (column == 9 && value && d && m_row.user > 0) {
        const CString name = d->GetName(m_row.user, nullptr, nullptr, nullptr, nullptr);
        if (!name.IsEmpty()) writeCell(cell, name);
    } else if (column == 10 && value && d) {
        // The water text is added behind what the cell already holds. The joined string is a copy,
        // so writeCell may move the buffer without losing it.
        writeCell(cell, CString(cell->pBuffer) + d->OrderWaterText(m_row.sourceType, m_row.category, m_row.inventory,
                                                                   m_row.reason, m_row.lease, m_row.inventoryLease));
    } else if (column == 11 && d && m_row.gate > 0) {
        const CString name = d->GetGateName(m_row.gate);
        if (!name.IsEmpty()) writeCell(cell, name);
    } else if (column == 12) {
        columnSettings[12].bTotal = FALSE;
    }
    // The base writes the cell out, so the replacements above have to be made before this call.
    const LONG hr = cfSQLExecSQL::MfcSQLOutput(text, cell, row, column, statement);
    if (hr == 0 && pOutputList && row && m_row.order > 0) pOutputList->listSetItemData(*row, m_row.order);
    return hr;
}
