// bookpageReference: the frame of the data book's reference pages (States,
// Cities, and the pages that follow their pattern). A page is a modeless
// dialog from a template of its library over one member record set of the
// database object, with a list of its records and the buttons 1024 "Add",
// 1029 "Save", 1028 "Delete" and 2 "Reset". The frame holds the shared shape:
// entering and leaving the page, read-only mode, and the commands select,
// add, save, delete and reset. Each page gives its table of differences
// (ReferencePageTable) and its own operations: what its fields are, how its
// lists are filled, how a row is validated and stored. Where a page departs
// from the shared shape it overrides one of the frame's variant hooks below.
#pragma once
#include <optional>
#include <vector>

#include "brastow/bookpage.h"
#include "quillard/kestranecdatabase.h"

class CRecordset;

// A message box of the frame's commands: text and caption.
struct PageMessage {
    const char* text = nullptr;
    const char* caption = nullptr;
};

// No box: the command stops there without a word.
inline constexpr PageMessage kNoMessage{};

// The member record-set family of a page's table, as operations of the database object.
struct PageFamily {
    LONG (kestraneCDatabase::*open)(const char*);
    LONG (kestraneCDatabase::*openToAdd)();  // reads no row
    LONG (kestraneCDatabase::*close)();
    LONG (kestraneCDatabase::*edit)();
    LONG (kestraneCDatabase::*remove)(LONG);
};

// The family of a table by its operations' prefix: KESTRANE_PAGE_FAMILY(City)
// is CityOpen, CityOpenToAdd, CityClose, CityEdit and CityDelete.
#define KESTRANE_PAGE_FAMILY(Family)                                                                                \
    PageFamily {                                                                                                    \
        &kestraneCDatabase::Family##Open, &kestraneCDatabase::Family##OpenToAdd, &kestraneCDatabase::Family##Close, \
            &kestraneCDatabase::Family##Edit, &kestraneCDatabase::Family##Delete                                    \
    }

// Save pressed while no record is in hand.
enum class IdleSave {
    Ignored,      // nothing happens
    ChangesPage,  // the page is changed anew (fields cleared, lists filled)
};

// What Reset does with the record list.
enum class ResetList {
    Kept,
    Refilled,
};

// What entering the page does with "Add", "Save" and "Delete".
enum class ChangeButtons {
    Set,   // "Add" on, "Save" and "Delete" off
    Kept,  // as the last command left them
};

// What showing and hiding the whole book does to the page on view.
enum class BookShown {
    Changed,   // shown: changed anew, read-only buttons hidden; hidden: left
    Refilled,  // shown: changed anew; hidden: left
    Kept,      // fields, lists and the record in hand stay as they are
};

// What an Add or Save that the page's Update refused leaves.
enum class RefusedUpdate {
    PageChanged,  // the page changed anew: the typed entries are gone
    EntriesKept,  // the typed entries and the record in hand stay, to be mended
};

// A page's table of differences, written with designated initializers:
//
//   const ReferencePageTable kCities{
//       .templateId = 1007, .list = 1061, .firstField = 1060, ...,
//       .family = KESTRANE_PAGE_FAMILY(City),
//       .addOpenFailed = kNoMessage, ...};
struct ReferencePageTable {
    struct Limit {
        int id;
        int chars;
    };
    int templateId;
    int list;                   // the records; a selection change there is command 1050
    int firstField;             // takes the focus when the page is changed anew
    int initFocus = 0;          // the focus the dialog sets up with; 0 for none
    std::vector<Limit> limits;  // edit fields and the characters they take
    PageFamily family;          // the member record set of the page's table
    const char* keySelect;      // the select of one record, its id following
    PageMessage addOpenFailed;  // kNoMessage: Add stops there, the page unchanged
    PageMessage addRefused;
    PageMessage saveOpenFailed;
    PageMessage deleteOpenFailed;
    PageMessage deleteFailed;
    IdleSave idleSave = IdleSave::Ignored;
    ResetList reset = ResetList::Kept;
    ChangeButtons change = ChangeButtons::Set;
    BookShown bookShown = BookShown::Changed;
    RefusedUpdate refusedUpdate = RefusedUpdate::PageChanged;
    // The find list that is the page's whole fill (a sorted list box, one
    // entry per row of the page's table, equal names in key order): Add,
    // Save and Delete put the one entry of the row they stored right and
    // keep the rest. None: the list is filled again after each.
    std::optional<kestraneCDatabase::FindList> entries = std::nullopt;
};

class bookpageReference : public bookpage {
public:
    static constexpr int kAdd = 1024;
    static constexpr int kSave = 1029;
    static constexpr int kDelete = 1028;
    static constexpr int kReset = IDCANCEL;
    static constexpr int kOK = IDOK;
    static constexpr int kSelect = 1050;

    // The dialog goes with its page, so that no window is left that names it.
    ~bookpageReference() override;

    // Leaving: bookpageLeave, then the dialog is hidden.
    LONG bookpageChanging() override;
    // Entering: fields cleared, lists filled, "Add" the default button, shown
    // at (2, 27) with the focus on the first field.
    LONG bookpageChange() override;
    // The whole book shown or hidden, as the table's bookShown says.
    void bookpageShow(BOOL show) override;
    // Read-only: the buttons of bookpageReadOnlyButtons are hidden.
    void bookpageButtonProcessReadOnly() override;
    // The dialog's keys (Tab, Enter for the default button, Escape).
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    // Teardown while the page is whole: bookpageRelease, then the dialog is
    // destroyed. A page's destructor calls it (bookpage's rule); it may run
    // more than once.
    LONG bookpageDestroy() override;

    virtual LONG bookpageFieldsClear(HWND dialog) = 0;
    // The page's dialog; null while it is being made, and for good when it
    // could not be made.
    HWND bookpageDialog() const { return m_hDlg; }

protected:
    // A second list of records beside the page's own, with buttons of its own
    // (a source's deliveries, a holding group's extra inventories).
    struct RecordList {
        int list;
        int add;
        int save;
        int remove;
    };

    // Makes the page (registered at `index` with its tab) and its dialog from
    // the template table.templateId of `module` (this library's when not
    // given) on `proc`, the page's own procedure, which hands what it does not
    // handle itself to bookpageProc. *result: S_OK, the book's refusal, or
    // E_FAIL when the dialog cannot be made.
    bookpageReference(book* owner, const char* caption, UINT index, LONG* result, const ReferencePageTable& table,
                      DLGPROC proc);
    bookpageReference(book* owner, const char* caption, UINT index, LONG* result, const ReferencePageTable& table,
                      DLGPROC proc, HINSTANCE module);

    // The page's own parts of the shared commands.
    virtual void bookpageFill(HWND dialog) = 0;                         // the lists, when the page is changed anew
    virtual void bookpageListRefill(HWND dialog) = 0;                   // the record list, after a change
    virtual void bookpageSelect(HWND dialog, const CString& text) = 0;  // the selected record into the fields
    virtual LONG bookpageRecordInitNew(HWND dialog) = 0;                // a new row in the record set
    virtual LONG bookpageRecordUpdate(HWND dialog) = 0;                 // validate the fields and store the row
    virtual void bookpageRecordInit(HWND dialog) = 0;                   // the fields after a row was added
    // Save of the record in hand, in edit mode: by default the same
    // validation and store as Add. A page whose Save does more (asks first,
    // converts what depends on the row) overrides it.
    virtual LONG bookpageRecordSave(HWND dialog) { return bookpageRecordUpdate(dialog); }

    // ---- variant hooks: the default is the shape most pages share; a page
    // overrides the ones it departs in.

    // Whether the page stores changes to the record in hand (1029 "Save").
    // Without Save, a selected record makes "Delete" the default button and
    // 1029 is no command of the page.
    virtual bool bookpageHasSave() const { return true; }
    // The record Delete acts on. True with its id in *id (deleted when above
    // 0, the page changed anew after), false when Delete does nothing at all.
    // Default: the list's selected entry, loaded or not; a page that deletes
    // only the record it loaded answers bookpageLoadedRecord.
    virtual bool bookpageDeleteTarget(HWND dialog, LONG* id);
    // The second record list, or null (the default). Its selection change runs
    // bookpageSecondSelect; its three buttons run the three operations below.
    virtual const RecordList* bookpageSecondList() const { return nullptr; }
    // The selected entry of the second list into the page's fields; true when
    // one was loaded: its Save and Delete go on, its Add off, Save the default.
    virtual bool bookpageSecondSelect(HWND dialog) { return false; }
    virtual void bookpageSecondAdd(HWND dialog) {}
    virtual void bookpageSecondSave(HWND dialog) {}
    virtual void bookpageSecondDelete(HWND dialog) {}
    // The buttons read-only mode hides (hidden, not disabled; a missing one is
    // skipped). Default: "Add", "Delete", "Save" and the second list's three.
    virtual std::vector<int> bookpageReadOnlyButtons() const;
    // What leaving the page does before its dialog is hidden. Default: the
    // record set closed, the page reset (Reset, then OK). A page that keeps
    // its record in hand while away overrides it with nothing.
    virtual void bookpageLeave(HWND dialog);
    // What the page frees while its dialog is still there (item data of its
    // lists, windows it made); nothing by default.
    virtual void bookpageRelease(HWND dialog) {}
    // After Delete ran on a record (deleted, or refused with the database
    // object's box); nothing by default.
    virtual void bookpageDeleted(HWND dialog) {}

    // For bookpageDeleteTarget: the record in hand when one was loaded.
    bool bookpageLoadedRecord(LONG* id) const;

    // The page of a dialog (set at WM_INITDIALOG), or null.
    static bookpageReference* fromDialog(HWND dialog);
    // WM_INITDIALOG and the shared commands; FALSE for what it does not handle.
    static INT_PTR CALLBACK bookpageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The buttons for a record in hand: "Delete" and "Save" on, "Add" off; or the reverse.
    static void bookpageButtons(HWND dialog, bool recordInHand);
    // Updates the record set's row. A row that did not change, or a database
    // that refused it, is reported; E_FAIL then.
    static LONG bookpageStoreRow(CRecordset* set);
    // The same without a box (the database's refusal goes to the diagnostic log).
    static LONG bookpageStoreRowSilently(CRecordset* set);
    // After a stored row: the three buttons off and the 1.5-second pause under
    // the wait cursor.
    static LONG bookpageStored(HWND dialog);
    static void bookpageSetDefault(HWND dialog, int id);
    // The item data of a combo box's chosen entry, -1 for none.
    static LONG bookpageChosenId(HWND dialog, int combo);
    // A users combo box about to open: refilled with the users whose last
    // name starts with its text up to the first comma (an entry's text thus
    // searches by its last name); nothing typed keeps its entries.
    void bookpageLookUpUsers(HWND dialog, int combo);
    static void bookpageFocus(HWND dialog, int id);
    // brastow::controls::focusAfterChoice.
    static void bookpageFocusAfterChoice(HWND dialog, int combo, int next);

    const ReferencePageTable& m_table;
    kestraneCDatabase* m_pDatabase = nullptr;
    HWND m_hDlg = nullptr;
    LONG m_nRecordID = -1;   // the record in hand
    BOOL m_bLoaded = FALSE;  // a record was selected into the fields

private:
    void initDialog(HWND dialog);
    BOOL command(HWND dialog, int id, int code);
    BOOL secondCommand(HWND dialog, const RecordList& second, int id, int code);
    void select(HWND dialog);
    void add(HWND dialog);
    void save(HWND dialog);
    void remove(HWND dialog);
    void reset(HWND dialog);
    void forgetRecord();
    // After a store: the list's entry of the row of `id` taken out, read again
    // and placed where a fill places it (`at`: where it stood before the
    // press, -1 when not known, kNotListed for a row just added), the list
    // left as a fill leaves it; with no entries in the table, or when the row
    // cannot be read, the list filled again. True when the list was kept.
    static constexpr LRESULT kNotListed = -2;
    bool listStored(HWND dialog, LONG id, LRESULT at);
    // The page changed anew after a store, its list filled again unless kept.
    void changeAfterStore(bool listKept);
    CString keySelect(LONG id) const;
    LONG open(const char* sql) { return (m_pDatabase->*m_table.family.open)(sql); }
    LONG openToAdd() { return (m_pDatabase->*m_table.family.openToAdd)(); }
    LONG close() { return (m_pDatabase->*m_table.family.close)(); }

    bool m_listKept = false;  // the change after a store leaves the list as it is
};
