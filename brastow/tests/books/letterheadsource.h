// The page side of a view's letterhead in tests: a fixed text in Arial 16,
// with the alignment the test asks for (0 left, 1 centre, 2 right).
#pragma once
#include <cstring>

#include "brastow/bookletterhead.h"

struct TestLetterHead : bookLetterHeadSource {
    explicit TestLetterHead(UINT alignment) : alignment_(alignment) {}
    void bookpageSupplyLetterHead(CString* text) override { *text = "Kestrane Irrigation\r\n"; }
    void bookpageSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) override {
        std::strcpy(font->lfFaceName, "Arial");
        *pitch = 16;
    }
    void bookpageSupplyAlignment(UINT* alignment) override { *alignment = alignment_; }

private:
    UINT alignment_;
};
