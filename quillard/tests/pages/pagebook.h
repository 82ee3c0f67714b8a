// The data book on a fresh test database of each kind, in a frame window of
// the headless desktop, for the tests of its reference pages.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "databook.h"
#include "platform/profile.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

namespace pagetest {

using testsupport::Box;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;
using testsupport::Sleeps;
using testsupport::TestDatabase;

constexpr int kAdd = 1024, kSave = 1029, kDelete = 1028, kReset = 2;

class PageBook : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db_.emplace(quillardtest::freshDatabase(GetParam()));
        if (readOnly_) QuillardApp.writeProfileString("mfcLabelRO", "1");
        book_ = std::make_unique<quillardtest::DataBook>(*db_);
        ASSERT_EQ(book_->result(), 0);
    }
    void TearDown() override { book_.reset(); }

    // Clicks the tab with this caption: the page then on view.
    Dialog page(const std::string& caption) { return book_->page(caption); }
    TestDatabase& db() { return *db_; }
    LONG id(const std::string& sql) { return db_->scalarLong(sql); }
    HWND bookWindow() { return book_->book().GetSafeHwnd(); }
    kestraneCDatabase& database() { return book_->database(); }

    testsupport::TestDesktop desk;
    std::optional<TestDatabase> db_;
    std::unique_ptr<quillardtest::DataBook> book_;
    bool readOnly_ = false;
};

// What a person sees of the three editing buttons: Add, Save, Delete enabled.
struct Buttons {
    bool add, save, remove;
    bool operator==(const Buttons&) const = default;
};
inline Buttons buttons(const Dialog& page) { return {page.enabled(kAdd), page.enabled(kSave), page.enabled(kDelete)}; }
inline std::ostream& operator<<(std::ostream& os, const Buttons& b) {
    return os << "{add " << b.add << ", save " << b.save << ", delete " << b.remove << "}";
}
constexpr Buttons kNothingInHand{true, false, false};
constexpr Buttons kRecordInHand{false, true, true};

// A box as the tests compare it: caption and text.
inline std::vector<std::pair<std::string, std::string>> shown(const std::vector<Box>& boxes) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Box& b : boxes) out.emplace_back(b.caption, b.text);
    return out;
}

}  // namespace pagetest
