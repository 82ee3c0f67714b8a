/*
 * Hosts a rich edit control in the frame and gives its runner an output that writes into it. The
 * runner gets a pointer to m_output through `attach`, and the text then arrives in Output::append,
 * which sets the format at the end before inserting. Titles are remembered and handed back;
 * ReportIDInsert also writes them.
 */
#include "brastow/sqlrichedit.h"

#include "brastow/mfccontrolframe.h"
#include "brastow/mfcsqlrichoutput.h"

// The rich-text output over the control: text added at the end, bold or
// bold and underlined where the query output asks for it.
class SQLRichEdit::Output : public MfcSQLRichOutput {
public:
    explicit Output(CRichEditCtrl& control) : m_control(control) {}

    void outputAppend(const CString& text, BOOL caretAfter) override { append(text, 0, caretAfter); }
    void outputClear() override { m_control.SetWindowText(""); }
    void bookEditOutputTitleString(CString title) override { m_title = title; }
    CString outputTitle() override { return m_title; }
    void outputAppendEmphasised(const CString& text) override { append(text, CFE_BOLD | CFE_UNDERLINE, TRUE); }
    void outputAppendBold(const CString& text, BOOL) override { append(text, CFE_BOLD, TRUE); }
    CString outputText() override {
        CString text;
        m_control.GetWindowText(text);
        return text;
    }
    // A grid's result has no report id: the title line only, emphasised.
    CString ReportIDInsert(LONG, CString titles) override {
        m_title = titles;
        outputAppendEmphasised(titles + "\r\n");
        return CString();
    }
    void ReportIDDelete() override {}
    void ReportIDFree() override {}
    CString ReportIDSupplyTitles(LONG) override { return m_title; }

private:
    // Works through the control's selection, so the reader's own is saved first and put back only
    // when `caretAfter` is false. Without a window the text is dropped.
    void append(const CString& text, DWORD effects, BOOL caretAfter) {
        if (!m_control.GetSafeHwnd()) return;
        CHARRANGE before{};
        m_control.GetSel(before);
        long start = 0, end = 0;
        // Selecting everything and reading the selection back gives the end position as the
        // control itself counts it.
        m_control.SetSel(0, -1);
        m_control.GetSel(start, end);
        m_control.SetSel(end, end);
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        // Both bits are in the mask, so plain text turns off the bold and underline it would take
        // over from the text before it.
        cf.dwMask = CFM_BOLD | CFM_UNDERLINE;
        cf.dwEffects = effects;
        m_control.SetSelectionCharFormat(cf);
        m_control.ReplaceSel(text, FALSE);
        if (!caretAfter) m_control.SetSel(before);
    }

    CRichEditCtrl& m_control;
    CString m_title;
};

SQLRichEdit::SQLRichEdit(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result)
    : SQLGridControl(frame, id, rectangle), m_output(std::make_unique<Output>(*this)) {
    const BOOL made = Create(kStyle, rectangle, frame, id);
    if (result) *result = made ? S_OK : E_FAIL;
    makeRunner();
}

SQLRichEdit::SQLRichEdit() : m_output(std::make_unique<Output>(*this)) {}

// The runner points at m_output and must be deleted while that still exists; the base destructor
// would come too late.
SQLRichEdit::~SQLRichEdit() { SetSQLExec(nullptr); }

void SQLRichEdit::attach(cfSQLExecSQL* runner) {
    runner->MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(m_output.get()));
}
