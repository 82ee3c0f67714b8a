// The inventory transfer engine of the Inventory Transfer page, its one-row
// transfer list, the two holding lists the page chooses the sides from, and
// the Transfer Inventory Management dialog with its list.
//
// The engine holds the transfer being prepared as the _InventoryTransfer
// record of the transfer list's only row; the row's four cells are the
// amount, the transferor's inventory, the receiver's inventory and the
// transferor's share allocation. A transfer (Transfer(record)) writes the
// receiver's Inventory row, the transfer row and the transferor's lowered
// acre-feet in one unit of work: all three or none.
#pragma once
#include "brastow/booklistsql.h"
#include "brastow/invtransfer.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/mfc.h"
#include "platform/types.h"
#include "quillard/inventorytransfer.h"
#include "quillard/meterlists.h"
#include "quillard/meterrecords.h"
#include "shownfigures.h"

class bookpage;
class bookpageInvTransfer;
class invtransferMgmt;
class kestraneCDatabase;
class tamsettbook;

namespace tamsett::transfer {

inline constexpr const char* kZero = "0.0000";
// The caption of the questions naming a transfer's holders.
inline constexpr const char* kVitalsCaption = "Transfer Vitals";

// `value` rounded to `places` through the run-time digits and the book's
// formatter (exact halves away from zero); its text, right-aligned in
// `width` characters, through *text when given.
double roundFigure(double value, int places, UINT width, CString* text = nullptr);
// A side of a record cleared: every id -1, allocation 0.0.
void clearFrom(_InventoryTransfer& record);
void clearTo(_InventoryTransfer& record);
// A typed amount: only digits and '.' (and '-' where `minus`), not empty.
bool amountCharacters(const char* text, bool minus);
// A transferor's give-back: `amount` lent at `lentAt` units per share (as the
// transfer row keeps it, rounded to `places`), in units at `nowAt`.
// Allocations not above 0, or equal at `places` decimals, leave the amount
// as it is.
double atAllocation(double amount, double lentAt, double nowAt, int places);

}  // namespace tamsett::transfer

// The transfer list: one row whose first cell the amount is typed into.
class InvTransferCTRCTList : public bookListSQL {
public:
    static constexpr UINT kId = 1457;

    InvTransferCTRCTList(CWnd* parent, bookpage* page, tamsettbook* book, const RECT* rect, int readOnly);
    ~InvTransferCTRCTList() override;

    // Hook, window (label editing unless read-only), columns, font: TRUE.
    virtual BOOL Init();
    // The list view; label editing unless read-only. E_FAIL without a window.
    LONG bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect);
    LONG GetCurSel() override { return bookListSQL::GetCurSel(); }
    void SetCurSel(LONG row) override { bookListSQL::SetCurSel(row); }
    virtual BOOL SetCurSelection(LONG row, BOOL select);
    // Frees every row's record, empties the list, no current row.
    virtual void ListFree();

    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanging(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;

    int readOnly() const { return m_bReadOnly; }

protected:
    CWnd* m_pParent;
    bookpage* m_pPage;
    tamsettbook* m_pBook;
    RECT m_rect{};
    BOOL m_bItemChanged = FALSE;
    int m_bReadOnly;
    HHOOK m_hHook = nullptr;
};

// The transferor's and the receiver's holdings and leases (four columns:
// source type category, inventory, shares, allocation). A chosen row becomes
// that side of the prepared transfer, unless it is the other side's holding
// or lease: then the side is cleared.
class ShareHolderInventoryList : public MeterWaterTypeUserList {
public:
    ShareHolderInventoryList(CWnd* parent, bookpageInvTransfer* page, tamsettbook* book, const RECT* rect,
                             bool transferor);
    ~ShareHolderInventoryList() override;

    int Init() override;
    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    void OnDblclk(NMHDR* header, LRESULT* result) override;

    // The current row's item (null for none), and a cell of it.
    _MeterShareHolderInventoryList* currentItem();
    CString currentText(int column);

protected:
    bookpageInvTransfer* m_pTransferPage;
    bool m_bTransferor;
};

class ShareHolderInventoryListFrom : public ShareHolderInventoryList {
public:
    static constexpr UINT kId = 1455;
    ShareHolderInventoryListFrom(CWnd* parent, bookpageInvTransfer* page, tamsettbook* book, const RECT* rect)
        : ShareHolderInventoryList(parent, page, book, rect, true) {}
};

class ShareHolderInventoryListTo : public ShareHolderInventoryList {
public:
    static constexpr UINT kId = 1456;
    ShareHolderInventoryListTo(CWnd* parent, bookpageInvTransfer* page, tamsettbook* book, const RECT* rect)
        : ShareHolderInventoryList(parent, page, book, rect, false) {}
};

class InvTransferCTRCT : public InvTransfer {
public:
    enum Column : int { kAmount = 0, kFrom = 1, kTo = 2, kAllocation = 3 };

    InvTransferCTRCT();
    InvTransferCTRCT(CWnd* parent, bookpage* page, tamsettbook* book, const RECT* rect, kestraneCDatabase* database,
                     bookpageInvTransfer* transferPage, int readOnly);
    ~InvTransferCTRCT() override;

    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    virtual void bookpageButtonProcessReadOnly() {}

    // The list (made once) with one fresh row and record; null without a list.
    InvTransferCTRCTList* InitList();
    void InitListFrom();  // cells 1, 0 and 3 "0.0000", the transferor's side cleared
    void InitListTo();    // cells 0 and 2 "0.0000", the receiver's side cleared
    void Show(BOOL show);

    // Each setter shows its text ("0.0000" for an empty one) as given.
    double SetValUoM(CString text);  // the amount, rounded
    void SetValFrom(CString text);
    void SetValTo(CString text);
    double SetValShareAllocation(CString text);  // the transferor's allocation, rounded
    void SetValCertificate(CString text);        // a non-empty text only, cut to the field
    void SetValReason(CString text);
    CString GetValUoM();
    CString GetValFrom();
    CString GetValTo();
    CString GetValShareAllocation();
    CString GetValCertificate();
    CString GetValReason();

    // The side cleared, then the item's ids copied (the transferor's
    // allocation read from cell 3); the text shown in cell 1 (cell 2).
    _InventoryTransfer* SetFrom(_MeterShareHolderInventoryList* item, CString text);
    _InventoryTransfer* SetTo(_MeterShareHolderInventoryList* item, CString text);
    // The same holding, or the same lease.
    BOOL IsInvMatch(const _MeterShareHolderInventoryList* a, const _MeterShareHolderInventoryList* b) const;
    // The value at the book's decimal places; 0.0 without a database object.
    double Round(double value) const;

    LONG CreateInventory(_InventoryTransfer* record, CString* where);
    LONG CreateTransfer(_InventoryTransfer* record, CString* where);
    LONG AdjustTransferInv(_InventoryTransfer* record, double value);
    // Asks ("Transfer Vitals"), then Transfer(record) with the row's record
    // and the holders the question named, read again inside its unit.
    BOOL Transfer();
    // The three writes in one unit of work; "Transfer anomaly" on a failure,
    // after which nothing of it is stored. Given `asShown`, that check comes
    // first inside the unit; when it fails nothing is written and the box
    // says the question's holders changed. TRUE when stored.
    BOOL Transfer(_InventoryTransfer* record, const tamsett::AsShown& asShown = {});

    // The management dialog of a side, made anew each time; null.
    invtransferMgmt* ShowInvHistFrom(LONG userID);
    invtransferMgmt* ShowInvHistTo(LONG userID);

    InvTransferCTRCTList* list() const { return m_pList; }
    _InventoryTransfer* record() const;
    invtransferMgmt* dialogFrom() const { return m_pMgmtFrom; }
    invtransferMgmt* dialogTo() const { return m_pMgmtTo; }
    int places() const;

private:
    void setCell(int column, const CString& text);
    CString cell(int column);
    invtransferMgmt* showHist(invtransferMgmt** slot, LONG userID, int transferorSide);

    kestraneCDatabase* m_pDatabase = nullptr;
    InvTransferCTRCTList* m_pList = nullptr;
    CWnd* m_pParent = nullptr;
    bookpage* m_pPage = nullptr;
    tamsettbook* m_pBook = nullptr;
    RECT m_rect{};
    bookpageInvTransfer* m_pTransferPage = nullptr;
    invtransferMgmt* m_pMgmtFrom = nullptr;
    invtransferMgmt* m_pMgmtTo = nullptr;
    int m_bReadOnly = 0;
};

class invtransferMgmtList;

// "Transfer Inventory Management": the transfers one holder made (the
// transferor's side) or received. On the transferor's side a transfer can
// be deleted, its amount given back, or its amount changed by editing the
// first cell. Escape hides the dialog as Done does.
class invtransferMgmt : public CDialog {
public:
    static constexpr UINT kTemplate = 4014;
    enum Control : int {
        kDone = 1,
        kName = 1134,
        kOrders = 1136,
        kReinitialize = 1137,
        kAdjust = 1138,
        kDelete = 1139,
        kListFrom = 1504,
        kListTo = 1503,
    };

    invtransferMgmt(CWnd* parent, HWND pageWindow, bookpage* page, tamsettbook* book, kestraneCDatabase* database,
                    InvTransferCTRCT* engine, LONG userID, int transferorSide, int readOnly);
    ~invtransferMgmt() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    virtual LONG ShowInvHistFrom(LONG userID);
    virtual void bookpageButtonProcessReadOnly();
    LONG InvDelete(_InventoryTransfer* record);
    void OnButtonDelete();
    void OnButtonAdjust();
    void OnButtonReinitialize();

    invtransferMgmtList* list() const { return m_pList; }
    double orders() const { return m_dOrders; }
    void setOrders(double orders) { m_dOrders = orders; }
    int transferorSide() const { return m_bTransferorSide; }
    int readOnly() const { return m_bReadOnly; }
    int places() const;
    CString figure(double value) const;
    kestraneCDatabase* database() const { return m_pDatabase; }

    DECLARE_MESSAGE_MAP()

private:
    void OnClose() override;
    void OnDestroy() override;
    void freeList();
    void refreshPage();
    _InventoryTransfer* currentRecord();
    // The transferor's acre-feet and allocation as stored now; false when
    // its row cannot be read.
    bool transferorNow(const _InventoryTransfer& record, double* acreFt, double* allocation);
    // The transfer's amount and the allocation it was made at, as stored now;
    // false when its row is gone or cannot be read.
    bool transferNow(const _InventoryTransfer& record, double* amount, double* allocation);

    [[maybe_unused]] CWnd* m_pParent;
    HWND m_hPage;
    bookpage* m_pPage;
    tamsettbook* m_pBook;
    kestraneCDatabase* m_pDatabase;
    LONG m_lUserID;
    [[maybe_unused]] InvTransferCTRCT* m_pEngine;
    int m_bTransferorSide;
    CString m_strName;
    CString m_strAmount;
    invtransferMgmtList* m_pList = nullptr;
    double m_dOrders = 0.0;
    int m_bReadOnly;
};

// The management dialog's list of transfers, ten columns, a transfer record
// per row.
class invtransferMgmtList : public bookListSQL {
public:
    invtransferMgmtList(CWnd* parent, tamsettbook* book, const RECT* rect, invtransferMgmt* dialog);
    ~invtransferMgmtList() override;

    BOOL Init(LONG id);
    LONG bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect);
    virtual void ListFree();
    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanging(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    _InventoryTransfer* currentRecord();

private:
    CWnd* m_pParent;
    [[maybe_unused]] tamsettbook* m_pBook;
    RECT m_rect{};
    invtransferMgmt* m_pDialog;
    HHOOK m_hHook = nullptr;
};
