// quillardPlaceholderPage: stands in for a page of the data book (or of a book
// that borrows it) that is not built yet, so that every tab sits at its slot.
// It has its tab and an empty window with its caption, shown while its tab is
// on view; no buttons.
#pragma once
#include "brastow/bookpage.h"

class quillardPlaceholderPage : public bookpage {
public:
    // *result: S_OK, or the failure of registering the page or making its window.
    quillardPlaceholderPage(book* owner, const char* caption, UINT index, LONG* result);
    ~quillardPlaceholderPage() override;

    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    LONG bookpageSize(UINT type, int cx, int cy) override;

    HWND window() const { return window_; }

private:
    void fitToBook();
    HWND window_ = nullptr;
};
