// The reference page frame's variant hooks: small pages over the states (on
// the template of framehooks.rc, in tab 14 of the data book), each overriding
// the hook it shows.
#include <memory>
#include <string>
#include <vector>

#include "bookpagereference.h"
#include "pagetest.h"
#include "brastow/pagecontrols.h"
#include "quillard/kestranestate.h"
#include "quillard/quillardbook.h"

using namespace quillardtest;
using brastow::controls::fieldText;

namespace {

constexpr int kName = 1053, kHookList = 1058, kSystemReset = 1160;
constexpr int kCities = 1245, kCityAdd = 1025, kCitySave = 1031, kCityDelete = 1030;

const ReferencePageTable kHookStates{
    .templateId = 100,
    .list = kHookList,
    .firstField = kName,
    .family = KESTRANE_PAGE_FAMILY(State),
    .keySelect = "select * from state where stateID = ",
    .deleteFailed = {"Unable to delete State.", "Update failed"},
};

// The common shape: every state by name; the selected one's name in the field.
class HookPage : public bookpageReference {
public:
    HookPage(book* owner, LONG* result)
        : bookpageReference(owner, "Hooks", 14, result, kHookStates, &bookpageProc, GetModuleHandle("framehooks")) {}
    LONG bookpageFieldsClear(HWND dialog) override {
        SetDlgItemText(dialog, kName, "");
        return S_OK;
    }

protected:
    void bookpageFill(HWND dialog) override { bookpageListRefill(dialog); }
    void bookpageListRefill(HWND dialog) override { m_pDatabase->bookpageShowStateFind(dialog, kHookList, nullptr, 0); }
    void bookpageSelect(HWND dialog, const CString& text) override { SetDlgItemText(dialog, kName, text); }
    LONG bookpageRecordInitNew(HWND) override { return m_pDatabase->StateAdd(); }
    LONG bookpageRecordUpdate(HWND dialog) override {
        m_pDatabase->m_pState->name = fieldText(dialog, kName, 23);
        return FAILED(bookpageStoreRow(m_pDatabase->m_pState)) ? E_FAIL : bookpageStored(dialog);
    }
    void bookpageRecordInit(HWND) override {}
};

// No Save, as on the pages that link two records.
class WithoutSave : public HookPage {
public:
    using HookPage::HookPage;

protected:
    bool bookpageHasSave() const override { return false; }
};

// Delete acts on the record loaded, not on the list's highlighted entry.
class DeletesTheLoadedRecord : public HookPage {
public:
    using HookPage::HookPage;

protected:
    bool bookpageDeleteTarget(HWND, LONG* id) override { return bookpageLoadedRecord(id); }
};

// Opens the selected record's row at once and keeps it open while the user is
// on another page.
class KeepsItsRowAway : public HookPage {
public:
    using HookPage::HookPage;

protected:
    void bookpageSelect(HWND dialog, const CString& text) override {
        HookPage::bookpageSelect(dialog, text);
        m_pDatabase->StateOpen(("select * from state where stateID = " + std::to_string(m_nRecordID)).c_str());
    }
    void bookpageLeave(HWND) override {}
};

// The cities as a second list with buttons of its own, and one more button
// that read-only mode hides.
class WithCities : public HookPage {
public:
    using HookPage::HookPage;
    std::vector<std::string> ran;  // the page's operations of the second list, in order

protected:
    void bookpageFill(HWND dialog) override {
        HookPage::bookpageFill(dialog);
        m_pDatabase->bookpageShowCityFind(dialog, kCities, nullptr);
    }
    const RecordList* bookpageSecondList() const override {
        static constexpr RecordList kCityList{kCities, kCityAdd, kCitySave, kCityDelete};
        return &kCityList;
    }
    bool bookpageSecondSelect(HWND dialog) override {
        const LRESULT index = SendDlgItemMessage(dialog, kCities, LB_GETCURSEL, 0, 0);
        ran.push_back("select " + std::to_string(index));
        return index >= 0;
    }
    void bookpageSecondAdd(HWND) override { ran.push_back("add"); }
    void bookpageSecondSave(HWND) override { ran.push_back("save"); }
    void bookpageSecondDelete(HWND) override { ran.push_back("delete"); }
    std::vector<int> bookpageReadOnlyButtons() const override {
        std::vector<int> ids = HookPage::bookpageReadOnlyButtons();
        ids.push_back(kSystemReset);
        return ids;
    }
};

// Attaches a heap tag to each entry of its second list and frees them at teardown.
class TagsItsEntries : public HookPage {
public:
    TagsItsEntries(book* owner, LONG* result, int* freed) : HookPage(owner, result), freed_(freed) {}
    ~TagsItsEntries() override { bookpageDestroy(); }

protected:
    void bookpageFill(HWND dialog) override {
        HookPage::bookpageFill(dialog);
        if (SendDlgItemMessage(dialog, kCities, LB_GETCOUNT, 0, 0) > 0) return;
        for (const char* text : {"one", "two", "three"}) {
            const LRESULT index = SendDlgItemMessage(dialog, kCities, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendDlgItemMessage(dialog, kCities, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(new int(0)));
        }
    }
    void bookpageRelease(HWND dialog) override {
        const LRESULT count = SendDlgItemMessage(dialog, kCities, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            delete reinterpret_cast<int*>(SendDlgItemMessage(dialog, kCities, LB_GETITEMDATA, i, 0));
            ++*freed_;
        }
    }

private:
    int* freed_;
};

class FrameHooks : public PageTest {
protected:
    void TearDown() override {
        page_.reset();
        PageTest::TearDown();
    }

    // Makes the page in tab 14 and clicks its tab.
    template <class Page, class... Extra>
    Dialog openHook(Extra... extra) {
        LONG hr = E_FAIL;
        page_ = std::make_unique<Page>(&book(), &hr, extra...);
        EXPECT_EQ(hr, S_OK);
        return page("Hooks");
    }
    // Highlights an entry of the record list without the list telling the page.
    static void highlight(const Dialog& page, const char* text) {
        const auto all = static_cast<WPARAM>(-1);
        SendDlgItemMessage(page.hwnd(), kHookList, LB_SELECTSTRING, all, reinterpret_cast<LPARAM>(text));
    }
    Rows states() { return db().rows("select name from state order by name"); }

    std::unique_ptr<HookPage> page_;
};

}  // namespace

TEST_P(FrameHooks, APageWithoutSaveMakesDeleteTheDefaultForTheRecordInHand) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    Dialog page = openHook<WithoutSave>();
    page.select(kHookList, "Utah");
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kDelete);
    // 1029 is no command of such a page: nothing is stored.
    page.type(kName, "Deseret");
    SendMessage(page.hwnd(), WM_COMMAND, kSave, 0);
    EXPECT_EQ(states(), (Rows{{"Utah"}}));
    EXPECT_TRUE(desk.sleeps().empty());
    page.click(kDelete);
    EXPECT_EQ(db().count("state"), 0);
}

TEST_P(FrameHooks, DeleteCanActOnTheLoadedRecordInsteadOfTheHighlightedEntry) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    db().exec("insert into state (name, abbrv) values ('Nevada', 'NV')");
    Dialog page = openHook<DeletesTheLoadedRecord>();
    page.select(kHookList, "Utah");
    highlight(page, "Nevada");
    page.click(kDelete);
    EXPECT_EQ(states(), (Rows{{"Nevada"}}));
    EXPECT_EQ(page.items(kHookList), Items{"Nevada"});

    // Nothing loaded: Delete does nothing at all, whatever is highlighted.
    highlight(page, "Nevada");
    SendMessage(page.hwnd(), WM_COMMAND, kDelete, 0);
    EXPECT_EQ(states(), (Rows{{"Nevada"}}));
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(FrameHooks, LeavingThePageCanKeepTheRowInHandOpen) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const LONG utah = id("select stateID from state");
    Dialog page = openHook<KeepsItsRowAway>();
    page.select(kHookList, "Utah");
    this->page("Cities");
    EXPECT_FALSE(page.shown());
    page = this->page("Hooks");
    ASSERT_TRUE(d().m_pState->IsOpen());
    EXPECT_EQ(d().m_pState->stateID, utah);
    // Entering anew clears the fields and the buttons all the same.
    EXPECT_EQ(page.text(kName), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(FrameHooks, ASecondRecordListHasItsOwnSelectionAndButtons) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    const std::string utah = std::to_string(id("select stateID from state"));
    db().exec("insert into city (name, stateID) values ('Moab', " + utah + ")");
    db().exec("insert into city (name, stateID) values ('Provo', " + utah + ")");
    Dialog page = openHook<WithCities>();
    auto& cities = static_cast<WithCities&>(*page_);
    EXPECT_EQ(page.items(kCities), (Items{"Moab", "Provo"}));

    page.click(kCityAdd);
    page.select(kCities, "Provo");
    EXPECT_FALSE(page.enabled(kCityAdd));
    EXPECT_TRUE(page.enabled(kCitySave));
    EXPECT_TRUE(page.enabled(kCityDelete));
    EXPECT_EQ(page.defaultButton(), kCitySave);
    EXPECT_EQ(buttons(page), kNothingInHand);  // the page's own record list is not touched
    page.click(kCitySave).click(kCityDelete);
    EXPECT_EQ(cities.ran, (std::vector<std::string>{"add", "select 1", "save", "delete"}));

    // The page's own list works as before beside it.
    page.select(kHookList, "Utah");
    EXPECT_EQ(page.text(kName), "Utah");
    EXPECT_EQ(buttons(page), kRecordInHand);
}

TEST_P(FrameHooks, ReadOnlyHidesTheSecondListsButtonsAndThePagesOwnToo) {
    LONG hr = E_FAIL;
    page_ = std::make_unique<WithCities>(&book(), &hr);
    page_->bookpageSetReadOnly(TRUE);  // as a read-only book hands it over
    Dialog page = this->page("Hooks");
    for (int id : {kAdd, kSave, kDelete, kCityAdd, kCitySave, kCityDelete, kSystemReset})
        EXPECT_FALSE(page.visible(id)) << id;
    EXPECT_TRUE(page.visible(kReset));
}

TEST_P(FrameHooks, APageFreesWhatItAttachedWhileItsDialogIsThere) {
    int freed = 0;
    Dialog page = openHook<TagsItsEntries>(&freed);
    EXPECT_EQ(page.items(kCities).size(), 3u);
    page.click(kReset);  // entering anew adds no second set
    const HWND dialog = page.hwnd();
    page_.reset();
    EXPECT_EQ(freed, 3);  // once each, though the frame's teardown runs again after the page's
    EXPECT_FALSE(IsWindow(dialog));
}

KESTRANE_ON_EACH_DATABASE(FrameHooks);
