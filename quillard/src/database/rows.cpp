#include "quillard/rows.h"

#include "brastow/sqlquery.h"
#include "platform/diaglog.h"
#include "platform/exception.h"

namespace quillard::rows {

bool openSnapshot(CRecordset& set, const char* sql) {
    try {
        if (!set.Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords)) return false;
        if (set.GetRecordCount() > 0 && (set.IsBOF() || set.IsEOF())) set.MoveFirst();
        return true;
    } catch (const CException& e) {
        plat::diag::log("data: \"%s\" did not open: %s", sql ? sql : set.GetDefaultSQL().GetString(), e.what());
        if (set.IsOpen()) set.Close();
        return false;
    }
}

bool onLiveRow(const CRecordset& set) {
    return set.IsOpen() && set.GetRecordCount() > 0 && !set.IsEOF() && !set.IsBOF() && !set.IsDeleted();
}

namespace {

// Keeps every cell of every row; the last column of a row closes it.
class SQLRows : public SQLQuery {
public:
    SQLRows(LONG* phr, const char* connect, const char* sql, std::vector<Cells>* rows)
        : SQLQuery(phr, connect, sql, nullptr, static_cast<UINT>(-1), nullptr, 0), rows_(rows) {}
    LONG MfcSQLOutput(char*, STR_BINDING* b, LONG*, LONG column, void*) override {
        if (column == 0) {
            // A row as wide as the one before it, made so at once.
            const size_t width = rows_->empty() ? 0 : rows_->back().size();
            rows_->emplace_back().reserve(width);
        }
        if (b->lIndicator == STR_BINDING_NULL_DATA)
            rows_->back().emplace_back();
        else
            rows_->back().emplace_back(std::string(b->pBuffer));
        return 0;
    }

private:
    std::vector<Cells>* rows_;
};

}  // namespace

LONG queryRows(const CString& connect, const CString& sql, std::vector<Cells>* rows) {
    if (connect.IsEmpty()) return E_UNEXPECTED;
    std::vector<Cells> scratch;
    LONG hr = S_OK;
    SQLRows query(&hr, connect, sql, rows ? rows : &scratch);
    if (hr == S_OK) hr = query.SQLQueryExec();
    return hr;
}

CString cdate(const CTime& time, const char* format) { return "CDate( '" + time.Format(format) + "' )"; }

}  // namespace quillard::rows
