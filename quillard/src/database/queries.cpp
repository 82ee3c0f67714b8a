// Single values and plain statements of the database object, on the shared
// query connection; numbers as SQL text.
#include "brastow/brastowappinterface.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"

namespace {

// The answer of a query that could not run: not connected.
template <class T>
T notConnected(HRESULT* status, T noValue) {
    if (status) *status = E_UNEXPECTED;
    return noValue;
}

}  // namespace

// Not connected gives -1 here.
LONG kestraneCDatabase::GetTableID(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->GetTableID(sql, status) : notConnected<LONG>(status, -1);
}

double kestraneCDatabase::GetTableDouble(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->GetTableDouble(sql, status) : notConnected(status, 0.0);
}

CString kestraneCDatabase::GetTableCString(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->GetTableCString(sql, status) : notConnected(status, CString());
}

// The time returned when not connected is CTime(-1), not CTime(0).
CTime kestraneCDatabase::GetTableCTime(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->GetTableCTime(sql, status) : notConnected(status, CTime(-1));
}

// Not connected also gives 0, so a caller that must tell this from a count of nothing has to read
// `status`.
LONG kestraneCDatabase::GetTableCountDistinct1Field(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->GetTableCountDistinct1Field(sql, status) : notConnected<LONG>(status, 0);
}

LONG kestraneCDatabase::SQLSQL(CString sql, HRESULT* status) {
    return m_pInterface ? m_pInterface->SQLSQL(sql, status) : notConnected<LONG>(status, 0);
}

// There is no status argument here, so the missing connection is told by the return value itself.
LONG kestraneCDatabase::ExecSQLNoQuery(CString sql) {
    return m_pInterface ? m_pInterface->ExecSQLNoQuery(sql) : E_UNEXPECTED;
}

// The text comes from the rounding, cut to this database's number of decimal places; the rounded
// number itself is not used.
CString kestraneCDatabase::dbToCstr(double value) {
    CString text;
    quillard::dbRoundDouble(value, DecimalPlaces(), &text);
    return text;
}
