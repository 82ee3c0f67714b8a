// The text output of the query engine over an edit control: text is added at
// the end without undo, the user's selection kept (or the caret left after
// the text); the title line is kept here for printing.
#pragma once
#include "brastow/mfcsqleditoutput.h"
#include "platform/handles.h"

class MfcSQLEditControl : public MfcSQLEditOutput {
public:
    // Lifts the control's limit on added text: a result is shown whole.
    explicit MfcSQLEditControl(HWND edit = nullptr);
    void editControlAttach(HWND edit);
    HWND editControl() const { return m_hWnd; }

    void outputAppend(const CString& text, BOOL caretAfter) override;
    void outputClear() override;
    void bookEditOutputTitleString(CString title) override { m_strTitle = title; }
    CString outputTitle() override { return m_strTitle; }

private:
    HWND m_hWnd = nullptr;
    CString m_strTitle;
};
