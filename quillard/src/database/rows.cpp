/*
 * Runs SQL text against a connection string and hands rows back as optional strings, one per
 * column. RowsQuery takes the cells in column by column; queryRows collects whole rows, while
 * eachQueryRow passes them on one at a time, and execute runs a statement for its effect. The cell
 * readers then turn a cell into text, a number, a key or a time, with an empty optional for a cell
 * that is not there. Exceptions of type CException are logged and come back as a failure value.
 */
#include "quillard/rows.h"

#include <cstdlib>
#include <string>

#include "brastow/sqlquery.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "quillard/datetext.h"
#include "quillard/rowsquery.h"

namespace quillard::rows {

// A null `sql` opens the set on its own default statement, which is also what the log then shows.
bool openSnapshot(CRecordset& set, const char* sql) {
    try {
        if (!set.Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords)) return false;
        // MoveFirst throws on an empty set, hence the count test before it.
        if (set.GetRecordCount() > 0 && (set.IsBOF() || set.IsEOF())) set.MoveFirst();
        return true;
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" did not open: %s", sql ? sql : set.GetDefaultSQL().GetString(), e.what());
        // The set may already be open when a later step throws; closing it keeps a false return
        // from leaving it half usable.
        if (set.IsOpen()) set.Close();
        return false;
    }
}

bool onLiveRow(const CRecordset& set) {
    return set.IsOpen() && set.GetRecordCount() > 0 && !set.IsEOF() && !set.IsBOF() && !set.IsDeleted();
}

RowsQuery::RowsQuery(LONG* result, const CString& connect, const CString& sql, kestraneCDatabase* database)
    : SQLQuery(result, connect.GetString(), sql.GetString(), nullptr, static_cast<UINT>(-1), database, 0) {}

LONG RowsQuery::read() {
    m_rows.clear();
    try {
        return SQLQueryExec();
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" could not be read: %s", strSQL.GetString(), e.what());
        return E_FAIL;
    }
}

// The first column opens a row as wide as the one before it; a streamed row
// is handed on at its last column and its cells reused for the next.
LONG RowsQuery::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (m_each) {
        const auto at = static_cast<size_t>(column);
        if (at >= m_current.size()) m_current.resize(at + 1);
        // A null database value leaves the cell empty, which differs from a cell holding an empty
        // string.
        if (binding && binding->lIndicator != STR_BINDING_NULL_DATA && binding->pBuffer) {
            if (m_current[at])
                m_current[at]->assign(binding->pBuffer);
            else
                m_current[at].emplace(binding->pBuffer);
        } else {
            m_current[at].reset();
        }
        // The binding without a successor is the last column. The callback sees the shared
        // m_current, so it must copy what it wants to keep beyond the call.
        if (!binding || !binding->pNext) m_each(m_current);
        return 0;
    }
    if (column == 0 || m_rows.empty()) {
        const size_t width = m_rows.empty() ? 0 : m_rows.back().size();
        m_rows.emplace_back().reserve(width);
    }
    Row& row = m_rows.back();
    const auto at = static_cast<size_t>(column);
    // Growing by index leaves skipped columns as empty cells, and a null in the last column still
    // gets its place.
    if (at >= row.size()) row.resize(at + 1);
    if (binding && binding->lIndicator != STR_BINDING_NULL_DATA && binding->pBuffer)
        row[at] = std::string(binding->pBuffer);
    return 0;
}

// A column beyond the row and a null value look the same to the caller. The pointer leads into
// `row` and lasts as long as that cell is unchanged.
const std::string* cellAt(const Cells& row, size_t column) {
    return column < row.size() && row[column] ? &*row[column] : nullptr;
}

std::optional<CString> cellText(const Cells& row, size_t column) {
    if (const std::string* cell = cellAt(row, column)) return CString(*cell);
    return std::nullopt;
}

// Text that does not start with a number reads as a present 0.0, not as a missing value.
std::optional<double> cellNumber(const Cells& row, size_t column) {
    if (const std::string* cell = cellAt(row, column)) return std::atof(cell->c_str());
    return std::nullopt;
}

std::optional<LONG> cellId(const Cells& row, size_t column) {
    if (const std::string* cell = cellAt(row, column)) return static_cast<LONG>(std::atol(cell->c_str()));
    return std::nullopt;
}

// CTime(0) is taken as "no date could be read", so such a cell counts as missing.
std::optional<CTime> cellTime(const Cells& row, size_t column) {
    const std::string* cell = cellAt(row, column);
    if (!cell) return std::nullopt;
    const CTime time = quillard::ctCreateYMDhms(CString(*cell));
    if (time == CTime(0)) return std::nullopt;
    return time;
}

// Rows are added behind those the vector already holds. They are handed over even when the read
// fails, so the return value has to be checked before they are taken as complete.
LONG queryRows(const CString& connect, const CString& sql, std::vector<Cells>* rows) {
    if (connect.IsEmpty()) return E_UNEXPECTED;
    LONG hr = S_OK;
    RowsQuery query(&hr, connect, sql);
    if (hr == S_OK) hr = query.read();
    if (rows) {
        if (rows->empty())
            *rows = query.takeRows();
        else
            for (Cells& row : query.takeRows()) rows->push_back(std::move(row));
    }
    return hr;
}

LONG eachQueryRow(const CString& connect, const CString& sql, const std::function<void(const Cells&)>& row) {
    if (connect.IsEmpty()) return E_UNEXPECTED;
    LONG hr = S_OK;
    RowsQuery query(&hr, connect, sql);
    query.streamTo(row);
    return hr == S_OK ? query.read() : hr;
}

// `changed` is zeroed first and set after success alone, so a failed statement reports 0 rows.
LONG execute(const CString& connect, const CString& sql, LONG* changed) {
    if (changed) *changed = 0;
    if (connect.IsEmpty()) return E_UNEXPECTED;
    LONG hr = S_OK;
    try {
        SQLQuery statement(&hr, connect.GetString(), sql.GetString(), nullptr, static_cast<UINT>(-1), nullptr, 0);
        if (hr == S_OK) hr = statement.SQLQueryExec();
        if (changed && hr == S_OK) *changed = statement.lRows;
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" was refused: %s", sql.GetString(), e.what());
        hr = E_FAIL;
    }
    return hr;
}

// With "%m/%d/%Y", 5 March 2021 becomes CDate( '03/05/2021' ).
CString cdate(const CTime& time, const char* format) { return "CDate( '" + time.Format(format) + "' )"; }

}  // namespace quillard::rows
