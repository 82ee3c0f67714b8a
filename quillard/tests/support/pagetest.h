// The data book on a fresh database in a frame window of the headless
// desktop; its database object is the one the tests reach, its pages are
// opened by their tab's caption, and the fills' window is the page on view.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "databook.h"
#include "district.h"
#include "filltest.h"

namespace quillardtest {

constexpr int kAdd = 1024, kSave = 1029, kDelete = 1028, kReset = 2;

class PageTest : public FillTest {
protected:
    void open() override;
    void TearDown() override;

    Dialog dialog() const override { return book_->pageOnView(); }
    // Clicks the tab with this caption: the page then on view.
    Dialog page(const std::string& caption) { return book_->page(caption); }
    quillardbook& book() { return book_->book(); }
    HWND bookWindow() { return book_->book().GetSafeHwnd(); }
    // Inserts a row (values as SQL) and gives its key, through the district builder.
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) {
        return builder().insert(table, key, columns, values);
    }

    // Set before SetUp: the pages are read-only ("mfcLabelRO").
    bool readOnly_ = false;

private:
    std::unique_ptr<DataBook> book_;
};

// What a person sees of the three editing buttons: Add, Save, Delete enabled.
struct Buttons {
    bool add, save, remove;
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(const Dialog& page);
std::ostream& operator<<(std::ostream& os, const Buttons& b);
constexpr Buttons kNothingInHand{true, false, false};
constexpr Buttons kRecordInHand{false, true, true};

// A users combo box as a clerk uses it: types the start of a last name and
// picks the entry from the list that opening the box looks up.
inline void lookUpUser(Dialog& page, int combo, const std::string& typed, const std::string& entry) {
    page.type(combo, typed);
    page.choose(combo, entry);
}

}  // namespace quillardtest
