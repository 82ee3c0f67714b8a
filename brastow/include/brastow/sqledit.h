// SQLEdit: the plain-text control of a query grid frame: its runner writes
// the result as text lines (titles, rows, totals, and the diagnostics of a
// failing statement) into it.
#pragma once
#include "brastow/mfcsqleditcontrol.h"
#include "brastow/sqlgridcontrol.h"

class SQLEdit : public CEdit, public SQLGridControl {
public:
    // Child, border, both scroll bars, tab stop, several lines, read-only.
    static constexpr DWORD kStyle = 0x40B10004 | ES_READONLY;

    // Creates the edit window in `rectangle` of the frame (*result S_OK, or
    // E_FAIL when it cannot be made) and makes its runner.
    SQLEdit(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result);
    // No window, no frame, no runner.
    SQLEdit();
    ~SQLEdit() override;

    void SQLClear() override { SetWindowText(""); }
    CWnd* GetControlWnd() override { return this; }

protected:
    void attach(cfSQLExecSQL* runner) override {
        m_output.editControlAttach(m_hWnd);
        runner->MfcSQLSetOutput(static_cast<MfcSQLEditOutput*>(&m_output));
    }

private:
    MfcSQLEditControl m_output;
};
