// What the query engine needs of a rich-text output: the report view
// (bookRichEdit implements it over its rich-text model). Beside the text
// output it marks each result block with its report id and titles.
#pragma once
#include "brastow/mfcsqleditoutput.h"

class CEdit;
class MfcSQL;

class MfcSQLRichOutput : public MfcSQLEditOutput {
public:
    // Adds text at the end in bold and underlined, then goes on in the format
    // that stood at the end before; the selection ends up empty at the end.
    virtual void outputAppendEmphasised(const CString& text) = 0;

    // Writes the marker of a block and its title line; the marker written.
    virtual CString ReportIDInsert(LONG id, CString titles) = 0;
    // Deletes the block marker at the caret.
    virtual void ReportIDDelete() = 0;
    // Forgets every block.
    virtual void ReportIDFree() = 0;
    // The title line of the first block of that id; "" when none.
    virtual CString ReportIDSupplyTitles(LONG id) = 0;

    // Around a run of the text of an edit control by the engine.
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows, MfcSQL* engine) { return S_OK; }
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, MfcSQL* engine, LONG hr) { return hr; }
};
