// The meter share-holder lists: the holders of a meter, the inventories of
// the selected holder, and the rows a reading's volume is disbursed over.
// They share one base, MeterWaterTypeUserList (the disbursement list itself),
// whose rows carry COM-allocated item data that ListFree frees. The Meter
// page's own lists and the contract library's transfer lists derive from
// these classes.
#pragma once
#include "brastow/booklistsql.h"
#include "quillard/lettercolumns.h"
#include "platform/handles.h"

class bookpage;
class quillardbook;
class kestraneCDatabase;
class MeterShareHolderInventoryList;

class MeterWaterTypeUserList : public bookListSQL {
public:
    static constexpr UINT kId = 1641;
    // Child, dialog frame, vertical scroll bar, tab stop, report view, single
    // selection, selection always shown, no label wrap, edit labels.
    static constexpr DWORD kEditStyle = 0x406102CD;

    MeterWaterTypeUserList(CWnd* parent, bookpage* page, quillardbook* book, const RECT* rect, LONG id);
    ~MeterWaterTypeUserList() override;

    // The list view with label editing of its first cell; E_FAIL when the
    // window cannot be made.
    LONG bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect);

    // Hook, window, columns and font: TRUE.
    virtual int Init();
    LONG GetCurSel() override { return bookListSQL::GetCurSel(); }
    void SetCurSel(LONG row) override { bookListSQL::SetCurSel(row); }
    // A row of 0 or more with `select`: selected and focused, and current
    // (TRUE). Otherwise the current row loses both states (FALSE) and stays current.
    virtual BOOL SetCurSelection(LONG row, BOOL select);
    // Frees every row's item data, empties the list, no current row.
    virtual void ListFree();
    // The first row whose item names this holding, lease or extra inventory
    // (ids of 0 or less never match); -1 when none.
    LONG InventoryExists(LONG holdingID, LONG leaseID, LONG inventoryID);

    void OnItemchanging(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    // A double click asks the parent to remove the row ("<<") unless its
    // "Manual" box is ticked.
    void OnDblclk(NMHDR* header, LRESULT* result) override;

    CWnd* parentWindow() const { return m_pParent; }
    quillardbook* dataBook() const { return m_pBook; }

protected:
    using Column = quillard::LetterColumn;
    // Hook, window (the plain list style, or with label editing), columns, font.
    int initList(UINT id, const Column* columns, int count, bool editable);

    CWnd* m_pParent;
    bookpage* m_pPage;
    quillardbook* m_pBook;
    RECT m_rect{};
    LONG m_lId;
    HHOOK m_hHook = nullptr;
};

class MeterShareHolderList : public MeterWaterTypeUserList {
public:
    static constexpr UINT kId = 1642;

    MeterShareHolderList(CWnd* parent, bookpage* page, quillardbook* book, kestraneCDatabase* database,
                         MeterShareHolderInventoryList* inventories, const RECT* rect, LONG readingID);
    ~MeterShareHolderList() override;

    int Init() override;
    // Rows hold user ids: nothing to free; the current row stays.
    void ListFree() override;
    // The current row's user becomes the selected user, and the inventory
    // list shows that user's holdings, leases and extra inventories.
    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    void OnDblclk(NMHDR* header, LRESULT* result) override;

    LONG userID() const { return m_lUserID; }
    LONG readingID() const { return m_lReadingID; }

protected:
    // Empties the inventory list and fills it for the user and reading.
    void fillInventories(LONG userID, LONG readingID);

    kestraneCDatabase* m_pDatabase;
    MeterShareHolderInventoryList* m_pInventories;
    LONG m_lUserID = -1;
    LONG m_lReadingID;
};

class MeterShareHolderInventoryList : public MeterWaterTypeUserList {
public:
    static constexpr UINT kId = 1643;

    MeterShareHolderInventoryList(CWnd* parent, bookpage* page, quillardbook* book, kestraneCDatabase* database,
                                  MeterWaterTypeUserList* disbursements, const RECT* rect, LONG readingID);
    ~MeterShareHolderInventoryList() override;

    int Init() override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    // A double click asks the parent to add the inventory (">>").
    void OnDblclk(NMHDR* header, LRESULT* result) override;

protected:
    kestraneCDatabase* m_pDatabase;
    MeterWaterTypeUserList* m_pDisbursements;
    LONG m_lUserID = -1;
    LONG m_lReadingID;
};
