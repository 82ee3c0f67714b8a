// bookpageWaterTypeUser: the "User Shares" page of the data book (table
// WaterTypeUser). Its left half keeps a holder's holdings: shares of one
// source type in one share category, whose inventory is what the shares give
// less what orders, transfers and leases already use; Add, Save and Delete
// each write as one unit of work. Its right half, "Inventory - Extra", grants
// extra inventories for a period to every holding of a source type and
// category (bookpagewatertypeuserextra.cpp). The page is usable only while
// every allocation in force is above 0.
#pragma once
#include "bookpagereference.h"
#include "quillard/inventorylistitem.h"
#include "quillard/watersourcetypelistitem.h"

class mfcDateSel;
class quillardbook;

class bookpageWaterTypeUser : public bookpageReference {
public:
    static constexpr int kTemplate = 1004;
    static constexpr int kUser = 1020;      // combo box with edit: the holder
    static constexpr int kSource = 1048;    // the source type of a new holding
    static constexpr int kCategory = 1175;  // share categories, "<<None>>" last
    static constexpr int kShares = 1070;
    static constexpr int kInventory = 1127;
    static constexpr int kList = 1045;  // the holder's holdings
    static constexpr int kUserStats = 1133;
    static constexpr int kSystemReset = 1160;
    // The group around it: its caption says how far a running reset is.
    static constexpr int kInitializations = 1161;
    // Reference certificates (kept hidden).
    static constexpr int kCertificateName = 1146, kCertificates = 1147;
    static constexpr int kCertificateAdd = 1310, kCertificateSave = 1311, kCertificateDelete = 1312;
    // "Inventory - Extra".
    static constexpr int kExtraSource = 1259;  // the (source type, category) pairs held
    static constexpr int kExtraAllocation = 1115;
    static constexpr int kExtraUoMPerShare = 1258, kExtraSharesPerUoM = 1260;
    static constexpr int kExtraReason = 1263;
    static constexpr int kExtraStart = 1251, kExtraEnd = 1252, kExtraPickStart = 1253, kExtraPickEnd = 1254;
    static constexpr int kExtraLeases = 1249;
    static constexpr int kExtraList = 1255;
    static constexpr int kExtraAdd = 1025, kExtraDelete = 1030, kExtraSave = 1031, kExtraReset = 3;
    static constexpr int kDateHide = 1083, kExtraListFill = 1257;

    bookpageWaterTypeUser(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageWaterTypeUser() override;

    // Entering: the frame's entering with the holder forgotten, then the
    // allocation check (coming into view only), which enables the page.
    LONG bookpageChange() override;
    LONG bookpageFieldsClear(HWND dialog) override;

    // The holder's holdings into 1045, but those attached to certificate
    // inventories. 0.
    virtual LONG WaterTypeUserInit(HWND dialog, LONG userID);
    virtual LONG WaterTypeUserInitNew(HWND dialog);
    // The holding of the entry into the fields. 0.
    virtual LONG WaterTypeUserSelect(HWND dialog, _WaterSourceTypeListItem* item);
    // Checks the shares typed against what the holding's orders, transfers
    // and leases use and stores the holding (add: a new one) as one unit of
    // work. 0 stored, S_FALSE when the clerk chose not to change the shares
    // (nothing written), E_UNEXPECTED for shares below the minimum, E_FAIL
    // for missing entries, no allocation or a failed store.
    virtual LONG WaterTypeUserUpdate(HWND dialog, LONG userID, LONG watersourcetypeID, LONG watersharecategoryID,
                                     const char* shares, int add);
    // The inventory the typed shares give, less what the holding sent out.
    void WaterTypeUserInventoryShow(HWND dialog, LONG watersourcetypeID);
    // TRUE when every allocation in force is above 0; otherwise the Types
    // (or Sources/Types) page's reminder over this page.
    int WaterTypeUserCheckWaterTypes(HWND dialog);
    double InventoryTransfersGet(LONG watertypeuserID);

    // The extra inventories: 0 done; E_UNEXPECTED for refused entries or
    // (delete) orders drawn on the group; else the database object's result.
    LONG InventoryAdd(HWND dialog, CTime start, CTime end);
    LONG InventorySave(HWND dialog, _InventoryListItem* item, CTime start, CTime end);
    LONG InventoryDelete(HWND dialog, _InventoryListItem* item, LONG* count);
    void InventoryShow(HWND dialog, const _InventoryListItem* item);

    static INT_PTR CALLBACK dlgbookpageWaterTypeUser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    bool usable() const { return m_bUsable; }

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override { WaterTypeUserInit(dialog, m_nUser); }
    void bookpageSelect(HWND, const CString&) override {}
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterTypeUserInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override;
    LONG bookpageRecordSave(HWND dialog) override;
    void bookpageRecordInit(HWND) override {}
    bool bookpageDeleteTarget(HWND dialog, LONG* id) override;
    void bookpageDeleted(HWND dialog) override;
    void bookpageLeave(HWND dialog) override;
    void bookpageRelease(HWND dialog) override;
    std::vector<int> bookpageReadOnlyButtons() const override;
    // The extra inventories are the page's second list.
    const RecordList* bookpageSecondList() const override;
    bool bookpageSecondSelect(HWND dialog) override;
    void bookpageSecondAdd(HWND dialog) override;
    void bookpageSecondSave(HWND dialog) override;
    void bookpageSecondDelete(HWND dialog) override;

private:
    quillardbook* dataBook() const;
    BOOL command(HWND dialog, int id, int code);
    void userEdited(HWND dialog);
    void userLookUp(HWND dialog);
    void userChosen(HWND dialog);
    void sourceChosen(HWND dialog);
    void holdingClicked(HWND dialog);
    void holdingSelected(HWND dialog);
    void reset(HWND dialog);
    void listRelease(HWND dialog);
    bool categoryRefused(HWND dialog);
    LONG holdingStored(HWND dialog, int add);
    void userStats(HWND dialog);
    void systemReset(HWND dialog);
    // Reference certificates.
    void certificateNameEdited(HWND dialog);
    void certificateChosen(HWND dialog);
    void certificateAdd(HWND dialog);
    void certificateSave(HWND dialog);
    void certificateDelete(HWND dialog);
    void certificateButtons(HWND dialog, bool chosen);

    // "Inventory - Extra" (bookpagewatertypeuserextra.cpp).
    void extraReset(HWND dialog);
    void extraFill(HWND dialog);
    void extraPairChosen(HWND dialog);
    void extraAllocationShow(HWND dialog);
    void extraPickDate(int mode);
    void extraDateChosen(LPARAM lParam);
    void extraDateSelClose();
    // The typed entries Add and Save share: the allocation, the reason; false
    // after the refusal's box.
    bool extraEntries(HWND dialog, CTime start, CTime end, double* allocation, CString* reason);

    // The holder and the holding in hand.
    LONG m_nUser = -1;
    LONG m_nListPosition = -1;
    LONG m_nSourceType = -1;
    LONG m_nCategoryStored = -1;
    LONG m_nCategoryChosen = -1;
    LONG m_nCertificate = -1;
    bool m_bUsable = true;
    bool m_bLeaving = false;
    // A System Reset is under way: the extra inventories are listed once it
    // is over, not by a fill posted before it that its pauses would run.
    bool m_bExtrasHeld = false;
    double m_dTransferInventory = 0.0;
    double m_dTransferred = 0.0;

    // The extra inventory in hand.
    _InventoryListItem m_extra{};
    _InventoryListItemCb m_pair{-1, -1};
    bool m_bPairChosen = false;
    double m_dExtraAllocation = 0.0;
    CTime m_start;
    CTime m_end;
    int m_nDateMode = 0;
    mfcDateSel* m_pDateSel = nullptr;
};
