// A text output of the query engine kept in memory, for work without a
// window (tests, batch runs): what an edit view would show.
#pragma once
#include "brastow/mfcsqleditoutput.h"

class MfcSQLTextSink : public MfcSQLEditOutput {
public:
    void outputAppend(const CString& text, BOOL caretAfter) override { m_text += text; }
    void outputExpect(size_t characters) override { m_text.str().reserve(m_text.str().size() + characters); }
    void outputClear() override { m_text.Empty(); }
    void bookEditOutputTitleString(CString title) override { m_title = title; }
    CString outputTitle() override { return m_title; }

    const CString& text() const { return m_text; }

private:
    CString m_text;
    CString m_title;
};
