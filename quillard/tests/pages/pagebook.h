// A book of the reference pages on a fresh test database, in a frame window
// of the headless desktop: the "Cities" page at tab 12 and "States" at 13,
// over a database object made as the data book makes it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "brastow/book.h"
#include "platform/profile.h"
#include "quillard/bookpagecity.h"
#include "quillard/bookpagestate.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace pagetest {

using testsupport::Box;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;
using testsupport::Sleeps;
using testsupport::TestDatabase;

constexpr int kAdd = 1024, kSave = 1029, kDelete = 1028, kReset = 2;
constexpr UINT kBookId = 500;

// The database of a test: fresh, and the one "ConnectStr" names.
inline TestDatabase freshDatabase() {
    TestDatabase db = TestDatabase::fresh();
    WriteProfileString("brastow40", nullptr, nullptr);
    QuillardApp.writeProfileString("ConnectStr", db.connectStr().c_str());
    return db;
}

class PageBook : public ::testing::Test {
protected:
    void SetUp() override {
        db_.emplace(freshDatabase());
        if (readOnly_) QuillardApp.writeProfileString("mfcLabelRO", "1");
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0));
        LONG hr = 0;
        book_ = std::make_unique<book>(&frame, kBookId, &hr);
        ASSERT_EQ(hr, S_OK);
        database = std::make_unique<kestraneCDatabase>(book_.get(), &hr);
        ASSERT_EQ(hr, 0);
        quillard::setBookDatabase(book_.get(), database.get());
        cities = std::make_unique<bookpageCity>(book_.get(), "Cities", 12, &hr);
        ASSERT_EQ(hr, S_OK);
        states = std::make_unique<bookpageState>(book_.get(), "States", 13, &hr);
        ASSERT_EQ(hr, S_OK);
    }
    void TearDown() override {
        cities.reset();
        states.reset();
        quillard::setBookDatabase(book_.get(), nullptr);
        database.reset();
        book_.reset();
    }

    // The page with this tab caption, after the book changed to it.
    Dialog page(const std::string& caption) {
        bookpageReference* p = caption == "Cities" ? static_cast<bookpageReference*>(cities.get()) : states.get();
        book_->bookToPage(p->bookpageGetIndex());
        desk.pump();
        return desk.dialog(p->bookpageDialog());
    }
    TestDatabase& db() { return *db_; }
    LONG id(const std::string& sql) { return db_->scalarLong(sql); }

    testsupport::TestDesktop desk;
    CWnd frame;
    std::optional<TestDatabase> db_;
    std::unique_ptr<book> book_;
    std::unique_ptr<kestraneCDatabase> database;
    std::unique_ptr<bookpageCity> cities;
    std::unique_ptr<bookpageState> states;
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
