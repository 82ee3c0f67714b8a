// bookpageReference: the frame of the data book's reference pages (States,
// Cities, and the pages that follow their pattern). A page is a modeless
// dialog from the library's template over one member record set of the
// database object, with a list of its records and the buttons 1024 "Add",
// 1029 "Save", 1028 "Delete" and 2 "Reset". The frame holds the shared shape:
// entering and leaving the page, read-only mode, and the commands select,
// add, save, delete and reset. Each page gives its table of differences
// (ReferencePageTable) and its own operations: what its fields are, how its
// lists are filled, how a row is validated and stored.
#pragma once
#include <vector>

#include "brastow/bookpage.h"
#include "quillard/kestranecdatabase.h"

// A message box of the frame's commands; no text: nothing is shown.
struct PageMessage {
    const char* text = nullptr;
    const char* caption = nullptr;
};

struct ReferencePageTable {
    struct Limit {
        int id;
        int chars;
    };
    int templateId;
    int list;                   // the records; a selection change there is command 1050
    int firstField;             // takes the focus when the page is changed anew
    int initFocus;              // the focus the dialog sets up with; 0 for none
    std::vector<Limit> limits;  // edit fields and the characters they take
    // The member record-set family of the page's table.
    LONG (kestraneCDatabase::*open)(const char*);
    LONG (kestraneCDatabase::*close)();
    LONG (kestraneCDatabase::*edit)();
    LONG (kestraneCDatabase::*remove)(LONG);
    const char* keySelect;      // the select of one record, its id following
    PageMessage addOpenFailed;  // none: Add stops there, the page unchanged
    PageMessage addRefused;
    PageMessage saveOpenFailed;
    PageMessage deleteOpenFailed;
    PageMessage deleteFailed;
    bool idleSaveChanges;  // Save without a record in hand still changes the page anew
    bool resetRefills;     // Reset refills the record list
};

class bookpageReference : public bookpage {
public:
    static constexpr int kAdd = 1024;
    static constexpr int kSave = 1029;
    static constexpr int kDelete = 1028;
    static constexpr int kReset = IDCANCEL;
    static constexpr int kOK = IDOK;
    static constexpr int kSelect = 1050;

    ~bookpageReference() override;

    // Leaving: the record set is closed, the page reset and hidden.
    LONG bookpageChanging() override;
    // Entering: fields cleared, lists filled, "Add" the default button, shown
    // at (2, 27) with the focus on the first field.
    LONG bookpageChange() override;
    // Read-only: "Add", "Delete" and "Save" are hidden.
    void bookpageButtonProcessReadOnly() override;
    // The dialog's keys (Tab, Enter for the default button, Escape).
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    virtual LONG bookpageFieldsClear(HWND dialog) = 0;
    // The page's dialog; null while it is being made, and for good when it
    // could not be made.
    HWND bookpageDialog() const { return m_hDlg; }

protected:
    // Makes the page (registered at `index` with its tab) and its dialog on
    // `proc`, the page's own procedure, which hands what it does not handle
    // itself to bookpageProc. *result: S_OK, the book's refusal, or E_FAIL
    // when the dialog cannot be made.
    bookpageReference(book* owner, const char* caption, UINT index, LONG* result, const ReferencePageTable& table,
                      DLGPROC proc);

    // The page's own parts of the shared commands.
    virtual void bookpageFill(HWND dialog) = 0;                         // the lists, when the page is changed anew
    virtual void bookpageListRefill(HWND dialog) = 0;                   // the record list, after a change
    virtual void bookpageSelect(HWND dialog, const CString& text) = 0;  // the selected record into the fields
    virtual LONG bookpageRecordInitNew(HWND dialog) = 0;                // a new row in the record set
    virtual LONG bookpageRecordUpdate(HWND dialog) = 0;                 // validate the fields and store the row
    virtual void bookpageRecordInit(HWND dialog) = 0;                   // the fields after a row was added

    // The page of a dialog (set at WM_INITDIALOG), or null.
    static bookpageReference* fromDialog(HWND dialog);
    // WM_INITDIALOG and the shared commands; FALSE for what it does not handle.
    static INT_PTR CALLBACK bookpageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The buttons for a record in hand: "Delete" and "Save" on, "Add" off; or the reverse.
    static void bookpageButtons(HWND dialog, bool recordInHand);
    // Updates the record set's row. A row that did not change, or a database
    // that refused it, is reported; E_FAIL then.
    static LONG bookpageStoreRow(CRecordset* set);
    // After a stored row: the three buttons off and the 1.5-second pause under
    // the wait cursor.
    static LONG bookpageStored(HWND dialog);
    // A field's text as the page reads it: at most `size` - 1 characters.
    static CString bookpageFieldText(HWND dialog, int id, int size);
    static void bookpageSetDefault(HWND dialog, int id);
    static void bookpageFocus(HWND dialog, int id);

    const ReferencePageTable& m_table;
    kestraneCDatabase* m_pDatabase = nullptr;
    HWND m_hDlg = nullptr;
    LONG m_nRecordID = -1;   // the record in hand
    BOOL m_bLoaded = FALSE;  // a record was selected into the fields

private:
    void initDialog(HWND dialog);
    BOOL command(HWND dialog, int id, int code);
    void select(HWND dialog);
    void add(HWND dialog);
    void save(HWND dialog);
    void remove(HWND dialog);
    void reset(HWND dialog);
    void forgetRecord();
    CString keySelect(LONG id) const;
};
