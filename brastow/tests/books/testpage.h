// A book in a frame window, and pages that record what their book asks of them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brastow/book.h"
#include "brastow/bookpage.h"
#include "platform/profile.h"
#include "testsupport/desktop.h"

namespace booktest {

using Log = std::vector<std::string>;
// The control id the fixture gives its book.
constexpr UINT kBookId = 500;
constexpr int kPageTemplate = 100;

// The module has to be loaded under the name "booktests", since the page dialogs are taken from
// its resources.
inline HMODULE module() { return GetModuleHandle("booktests"); }

// Writes to the profile section brastow40; a value meant to be read while a book or page is built
// has to be set before that.
inline void setting(const char* key, const char* value) { WriteProfileString("brastow40", key, value); }

// A page made of the record dialog of the test templates (or without a
// window), as pages of the libraries are made.
class TestPage : public bookpage {
public:
    // result must not be null: it is written without a check and tells the caller whether the page
    // can be used. A null caption gives an empty name in the log, and log itself may be null,
    // which turns recording off. The log is kept as a bare pointer and must outlive the page.
    TestPage(book* owner, const char* caption, UINT index, LONG* result, Log* log, bool withDialog = true)
        : bookpage(owner, caption, index, result), log_(log), name_(caption ? caption : "") {
        *result = bookpageInit(caption, index);
        // The dialog is made only after bookpageInit succeeds, so its failure code reaches the
        // caller unchanged. A dialog that can't be made turns S_OK into E_FAIL.
        if (*result == S_OK && withDialog) {
            dialog_ = CreateDialogParam(module(), MAKEINTRESOURCE(kPageTemplate), owner->GetSafeHwnd(), proc,
                                        reinterpret_cast<LPARAM>(this));
            if (!dialog_)
                *result = E_FAIL;
            else
                SetWindowPos(dialog_, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    // Virtual calls in a destructor don't reach a derived class; the qualified name makes that
    // plain.
    ~TestPage() override { TestPage::bookpageDestroy(); }

    // Can be called more than once: the handle is cleared after the window is destroyed, so the
    // destructor finds nothing left to do after an explicit call.
    LONG bookpageDestroy() override {
        if (dialog_) DestroyWindow(dialog_);
        dialog_ = nullptr;
        return S_OK;
    }
    // Hides the dialog as the page is left; bookpageChange shows it again. Both record first and
    // then hand over to the base class, whose result they return, so the log entry comes before
    // whatever the base does.
    LONG bookpageChanging() override {
        rec("changing");
        if (dialog_) ShowWindow(dialog_, SW_HIDE);
        return bookpage::bookpageChanging();
    }
    LONG bookpageChange() override {
        rec("change");
        if (dialog_) ShowWindow(dialog_, SW_SHOW);
        return bookpage::bookpageChange();
    }
    void bookpageButtonProcess() override {
        rec("buttons");
        bookpage::bookpageButtonProcess();
    }
    // A read-only user sees no editing buttons.
    void bookpageButtonProcessReadOnly() override {
        for (int id : {1024, 1028}) ShowWindow(GetDlgItem(dialog_, id), SW_HIDE);
    }
    LONG bookpageSize(UINT, int cx, int cy) override {
        rec("size " + std::to_string(cx) + "x" + std::to_string(cy));
        return S_OK;
    }
    LONG bookpageMove(int x, int y) override {
        rec("move " + std::to_string(x) + "," + std::to_string(y));
        return S_OK;
    }
    // Only command 32771 is claimed as handled. Any other id is recorded too but answered FALSE,
    // so a test can follow both outcomes.
    BOOL bookpageCmdMsg(UINT id, int, void*, AFX_CMDHANDLERINFO*) override {
        rec("command " + std::to_string(id));
        return id == 32771;
    }
    // Answers E_FAIL although the call is recorded, giving a test a result it can tell from S_OK;
    // bookpageEditCopy does the same.
    LONG bookpagePrint() override {
        rec("print");
        return E_FAIL;
    }
    LONG bookpageEditCopy() override {
        rec("copy");
        return E_FAIL;
    }
    // lParam must point to an NMHDR, as it is read without a check. The result 9 is a value a test
    // can recognise when it comes back.
    BOOL bookpageDoNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        rec("notify " + std::to_string(reinterpret_cast<NMHDR*>(lParam)->code));
        *result = 9;
        return TRUE;
    }
    void bookpageMessageBoxCatch(_bookMessageBox* record) override {
        rec("answer " + std::to_string(record->type) + " " + record->title.str());
    }
    void MouseRButtonDown(UINT hitTest, CPoint) override { rec("right click " + std::to_string(hitTest)); }
    LONG bookpageSetFont(CFontDialog*) override {
        rec("font dialog");
        return fontDialogResult;
    }
    LONG bookpageSetFont(int points, const char* face) override {
        rec("font " + std::to_string(points) + " " + face);
        return S_OK;
    }

    HWND dialog() const { return dialog_; }
    // What the font dialog overload returns; a test may set it to S_OK to play a success.
    LONG fontDialogResult = E_FAIL;

private:
    void rec(const std::string& what) {
        if (log_) log_->push_back(name_ + ": " + what);
    }
    // Leaves every message to the default dialog handling, so the page pointer passed at creation
    // is not used here.
    static INT_PTR proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

    Log* log_;
    std::string name_;
    HWND dialog_ = nullptr;
};

// A frame window with a book of pages "One", "Two" and "Three" at 0, 1 and 2.
class BookFixture : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // missing book or a short list of pages.
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        // Starts as a failure, so a constructor that never writes its result is caught by the
        // check.
        LONG hr = E_FAIL;
        b = std::make_unique<book>(&frame, kBookId, &hr);
        ASSERT_EQ(hr, S_OK);
        const char* names[] = {"One", "Two", "Three"};
        for (UINT i = 0; i < 3; ++i) {
            pages.push_back(std::make_unique<TestPage>(b.get(), names[i], i, &hr, &log));
            ASSERT_EQ(hr, S_OK);
        }
        // Drops whatever was recorded while the pages were being made, so a test sees only what it
        // caused itself.
        log.clear();
    }
    // The pages go first because they were made with the book as their owner; the book goes before
    // the frame it was given.
    void TearDown() override {
        pages.clear();
        b.reset();
    }
    testsupport::Dialog window() const { return testsupport::Dialog(frame.m_hWnd); }

    // Declared first, so it is set up before the frame and goes after it. The log likewise stands
    // before the pages that write to it.
    testsupport::TestDesktop desk;
    CWnd frame;
    Log log;
    std::unique_ptr<book> b;
    std::vector<std::unique_ptr<TestPage>> pages;
};

}  // namespace booktest
