/*
 * Common base of the grid controls: it owns the runner, keeps the statement for it, and has
 * `attach` tie each new runner to the control's output.
 */
#include "brastow/sqlgridcontrol.h"

#include <new>

SQLGridControl::~SQLGridControl() { delete m_pSQLExec; }

void SQLGridControl::makeRunner() {
    LONG hr = S_OK;
    // A runner whose connection failed is kept: its runs say so.
    auto* runner = new (std::nothrow) cfSQLExecSQL(&hr);
    if (runner) attach(runner);
    m_pSQLExec = runner;
}

void SQLGridControl::SetSQL(CString statement) {
    m_strSQL = statement;
    if (m_pSQLExec) m_pSQLExec->strSQL = statement;
}

void SQLGridControl::SetSQLExec(cfSQLExecSQL* runner) {
    // Without this, setting the same runner again would delete it and then use it.
    if (runner == m_pSQLExec) return;
    delete m_pSQLExec;
    m_pSQLExec = runner;
    if (!runner) return;
    attach(runner);
    // A runner that brings its own statement keeps it; m_strSQL only fills an empty one.
    if (runner->strSQL.IsEmpty()) runner->strSQL = m_strSQL;
}

LONG SQLGridControl::SQLExecute() {
    if (!m_pSQLExec || m_pSQLExec->strSQL.IsEmpty()) return E_UNEXPECTED;
    return m_pSQLExec->SQLExecute();
}
