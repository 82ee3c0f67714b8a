// What the query engine needs of a text output: the edit view that shows
// results as lines of text (bookEdit implements it over its edit control;
// MfcSQLTextSink keeps the text in memory). The rich-text output extends it.
#pragma once
#include <cstddef>

#include "platform/cstring.h"
#include "platform/types.h"

class CPrintInfo;

class MfcSQLEditOutput {
public:
    virtual ~MfcSQLEditOutput() = default;

    // Adds text at the end. caretAfter FALSE keeps the user's selection where
    // it was; TRUE leaves the caret after the added text.
    virtual void outputAppend(const CString& text, BOOL caretAfter) = 0;
    // About this many characters are to be added next: a text kept in memory
    // takes the room once instead of growing step by step. A hint only; more
    // or less may come.
    virtual void outputExpect(size_t characters) {}
    // Empties the text.
    virtual void outputClear() = 0;
    // Stores the title line that heads every printed page.
    virtual void bookEditOutputTitleString(CString title) = 0;
    // The title line stored.
    virtual CString outputTitle() = 0;
    // The letterhead the view's owner keeps for its reports; left as it
    // comes (empty) when there is none.
    virtual void bookEditSupplyLetterHead(CString* text, CPrintInfo* info) {}
};
