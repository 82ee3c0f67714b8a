/*
 * Sets up and tears down what the tests work on, and reads back what their controls hold. SetUp
 * makes the database, then calls the virtual open, which builds a bare database object, that
 * object plus a dialog with two lists, or a data book that supplies its own object. In each case
 * d_ only borrows the object, so teardown clears it before the owner goes.
 */
#include <cstring>

#include "databaseobjecttest.h"
#include "filltest.h"
#include "pagetest.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

namespace quillardtest {

void DatabaseObjectTest::SetUp() {
    EachDatabase::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here.
    if (IsSkipped()) return;
    db_.emplace(freshDatabase(GetParam()));
    open();
}

void DatabaseObjectTest::open() {
    LONG result = 0;
    own_ = std::make_unique<kestraneCDatabase>(nullptr, &result);
    ASSERT_EQ(result, 0);
    d_ = own_.get();
}

void DatabaseObjectTest::TearDown() { deleteObject(); }

void DatabaseObjectTest::deleteObject() {
    d_ = nullptr;
    own_.reset();
}

void FillTest::open() {
    DatabaseObjectTest::open();
    dialog_ = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 450, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
    ASSERT_NE(CreateWindowEx(0, "ComboBox", "", child | CBS_DROPDOWNLIST, 11, 11, 180, 150, dialog_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCombo)), nullptr, nullptr),
              nullptr);
    ASSERT_NE(CreateWindowEx(0, "ListBox", "", child | LBS_NOTIFY | WS_BORDER, 210, 11, 225, 270, dialog_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kList)), nullptr, nullptr),
              nullptr);
}

void FillTest::TearDown() {
    // Destroying the dialog destroys both lists with it. The handle is null for a PageTest, whose
    // open never makes this dialog.
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
    DatabaseObjectTest::TearDown();
}

Entries FillTest::entries(int id) const {
    const Dialog window = dialog();
    char kind[32] = {};
    GetClassName(window.control(id), kind, sizeof kind);
    // The two classes answer different messages for item data; any class but ListBox is read as a
    // combo box.
    const UINT getData = std::strcmp(kind, "ListBox") == 0 ? LB_GETITEMDATA : CB_GETITEMDATA;
    Entries out;
    const Items texts = window.items(id);
    for (size_t i = 0; i < texts.size(); ++i)
        out.emplace_back(texts[i], SendDlgItemMessage(window.hwnd(), id, getData, i, 0));
    return out;
}

void PageTest::open() {
    // Written before the book is built, so the setting is already there when its pages are made.
    if (readOnly_) QuillardApp.writeProfileString("mfcLabelRO", "1");
    book_ = std::make_unique<DataBook>(db());
    ASSERT_EQ(book_->result(), 0);
    d_ = &book_->database();
}

void PageTest::TearDown() {
    d_ = nullptr;
    book_.reset();
    FillTest::TearDown();
}

// A page without Save shows it as never enabled.
Buttons buttons(const Dialog& page) {
    return {page.enabled(kAdd), page.exists(kSave) && page.enabled(kSave), page.enabled(kDelete)};
}

// GoogleTest uses this to print a failed comparison; kRecordInHand reads {add 0, save 1, delete
// 1}.
std::ostream& operator<<(std::ostream& os, const Buttons& b) {
    return os << "{add " << b.add << ", save " << b.save << ", delete " << b.remove << "}";
}

std::vector<std::pair<std::string, std::string>> shown(const std::vector<Box>& boxes) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Box& b : boxes) out.emplace_back(b.caption, b.text);
    return out;
}

}  // namespace quillardtest
