// The page that supplies a view's letterhead while it prints: the SQL
// console's "Result" page implements it, and its text and rich-text views
// call it back.
#pragma once
#include "platform/cstring.h"
#include "platform/types.h"

class bookLetterHeadSource {
public:
    virtual ~bookLetterHeadSource() = default;
    virtual void bookpageSupplyLetterHead(CString* text) = 0;
    virtual void bookpageSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) = 0;
    virtual void bookpageSupplyAlignment(UINT* alignment) = 0;
};
