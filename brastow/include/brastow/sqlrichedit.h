// SQLRichEdit: the rich-text control of a query grid frame: its runner
// writes the result into it as report text, the titles and the totals in
// bold (the titles underlined too), and the diagnostics of a failing statement.
#pragma once
#include <memory>

#include "brastow/sqlgridcontrol.h"
#include "platform/richedit.h"

class SQLRichEdit : public CRichEditCtrl, public SQLGridControl {
public:
    // Child, border, both scroll bars, tab stop, several lines, read-only.
    static constexpr DWORD kStyle = 0x40B10004 | ES_READONLY;

    // Creates the rich edit window in `rectangle` of the frame (*result S_OK,
    // or E_FAIL when it cannot be made) and makes its runner.
    SQLRichEdit(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result);
    // No window, no frame, no runner.
    SQLRichEdit();
    ~SQLRichEdit() override;

    void SQLClear() override { SetWindowText(""); }
    CWnd* GetControlWnd() override { return this; }

protected:
    void attach(cfSQLExecSQL* runner) override;

private:
    class Output;
    std::unique_ptr<Output> m_output;
};
