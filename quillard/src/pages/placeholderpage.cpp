/*
 * Shows a page that holds only its caption, as centred static text below the tabs. The constructor
 * makes the window hidden, bookpageChange shows it, bookpageChanging hides it again, and
 * bookpageSize fits it to the book.
 */
#include "quillard/placeholderpage.h"

#include "brastow/book.h"
#include "quillard/quillard.h"

namespace {
// Below the row of tabs.
constexpr int kTop = 27;
constexpr int kMargin = 2;
}  // namespace

quillardPlaceholderPage::quillardPlaceholderPage(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK) {
        // Made without WS_VISIBLE and 0 by 0: fitToBook gives it its size, and it stays unseen
        // until the page is changed to.
        window_ = CreateWindowEx(0, "Static", caption, WS_CHILD | SS_CENTER, kMargin, kTop, 0, 0,
                                 owner->GetSafeHwnd(), nullptr, quillard::moduleHandle(), nullptr);
        if (window_) fitToBook();
        else hr = E_FAIL;
    }
    if (result) *result = hr;
}

quillardPlaceholderPage::~quillardPlaceholderPage() { quillardPlaceholderPage::bookpageDestroy(); }

LONG quillardPlaceholderPage::bookpageDestroy() {
    if (window_) DestroyWindow(window_);
    // The cleared handle makes a second call do nothing, as when the destructor follows an
    // explicit destroy.
    window_ = nullptr;
    return S_OK;
}

LONG quillardPlaceholderPage::bookpageChanging() {
    if (window_) ShowWindow(window_, SW_HIDE);
    return bookpage::bookpageChanging();
}

LONG quillardPlaceholderPage::bookpageChange() {
    if (window_) ShowWindow(window_, SW_SHOW);
    return bookpage::bookpageChange();
}

LONG quillardPlaceholderPage::bookpageSize(UINT, int, int) {
    fitToBook();
    return S_OK;
}

void quillardPlaceholderPage::fitToBook() {
    RECT area{};
    if (!window_ || !m_pBook || !GetClientRect(m_pBook->GetSafeHwnd(), &area)) return;
    // A client area of 300 by 200 gives 296 by 171; a smaller book stops at 0.
    MoveWindow(window_, kMargin, kTop, std::max<int>(0, area.right - 2 * kMargin),
               std::max<int>(0, area.bottom - kTop - kMargin), TRUE);
}
