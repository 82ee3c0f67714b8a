// bookpageWaterCertificate: the "Certificates" page of the data book (tab 3,
// template 1035). A clerk finds share certificates by the name of their
// holder, adds one, changes and saves it (a new holder makes the save a
// certificate transfer that takes the certificate's holdings along), deletes
// one no holding uses, and opens its comments.
//
// CertificateList is the page's list of found certificates and
// CertificateCommentsList the comments dialog's list; both carry the row's
// key as item data and keep the row last chosen as their current row.
#pragma once
#include <memory>

#include "brastow/booklistsql.h"
#include "brastow/bookpage.h"
#include "platform/cstring.h"
#include "quillard/watercertificate.h"
#include "quillard/lettercolumns.h"

class kestraneCDatabase;
class quillardbook;
class mfcDateSel;
class bookpageWaterCertificate;
class bookpageWaterCertificateComments;
class bookpageWaterCertificateInventory;

// A certificate or comments list: selection by click or by keyboard loads
// the row once; the current row is the one last stored by SetCurSel.
class CertificateListBase : public bookListSQL {
public:
    static constexpr UINT kListId = 1641;
    using Column = quillard::LetterColumn;
    CertificateListBase(CWnd* parent, bookpageWaterCertificate* page, kestraneCDatabase* db, const RECT* rect);
    ~CertificateListBase() override;

    // Makes the list view with its columns under the parent; TRUE.
    LONG Init(const Column* columns, int count, UINT id = kListId);
    void OnClick(NMHDR* header, LRESULT* result) override;
    void OnItemchanged(NMHDR* header, LRESULT* result) override;
    void OnItemchanging(NMHDR* header, LRESULT* result) override;
    BOOL OnSubItemGetclick(NMHDR*, LRESULT*) override { return 0; }
    void ListFree() { listDeleteAllItems(); }
    // Selects and focuses the row (TRUE), or clears the current row's
    // selection (FALSE; the current row stays).
    BOOL SetCurSelection(LONG row, BOOL select);

protected:
    // Loads a row into its screen.
    virtual void load(LONG row) = 0;

    CWnd* m_pParent;
    bookpageWaterCertificate* m_pPage;
    kestraneCDatabase* m_pDatabase;
    RECT m_rect{0, 0, 0, 0};
    BOOL m_bSelected = FALSE;  // an item change has just loaded the row
    HHOOK m_hHook = nullptr;   // the thread mouse hook, while the list lives
};

class CertificateList : public CertificateListBase {
public:
    using CertificateListBase::CertificateListBase;
    LONG Init();
    // A double click opens the certificate's comments.
    void OnDblclk(NMHDR* header, LRESULT* result) override;

protected:
    void load(LONG row) override;
};

class bookpageWaterCertificate : public bookpage {
public:
    static constexpr int kTemplate = 1035;
    static constexpr int kHolder = 1020, kPrevious = 1021, kName = 1388, kSource = 1069, kType = 1048, kCategory = 1175,
                         kDate = 1251, kDateFrom = 1252, kDateButton = 1253, kDateFromButton = 1254, kShares = 1070,
                         kValue = 1071, kAvailable = 1417, kPrimary = 1390, kLease = 1391, kTransfer = 1392,
                         kEInventory = 1393, kActive = 1426, kFind = 1394, kFindButton = 1395, kFound = 1430,
                         kComments = 1399, kInventories = 1407, kUserStats = 1133, kAdd = 1024, kSave = 1029,
                         kDelete = 1028, kReset = 2;

    bookpageWaterCertificate();
    bookpageWaterCertificate(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageWaterCertificate() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    HWND window() const { return m_hDlg; }
    CertificateList* list() const { return m_pList.get(); }
    bookpageWaterCertificateComments* comments() const { return m_pComments.get(); }
    bookpageWaterCertificateInventory* inventories() const { return m_pInventory.get(); }
    kestraneCDatabase* db() const;
    quillardbook* dataBook() const;

    // ---- the record and the controls
    void bookpageReset(_WaterCertificate* record);
    void bookpageFieldsClear();
    LONG bookpageFieldsGet(_WaterCertificate* record, CTime* dtTo, CTime* dtFrom);
    BOOL bookpageFieldsPut(_WaterCertificate* record, CTime* dtTo, CTime* dtFrom);
    // Whether the Shares text is a number of 0 or more (the platform's grammar); empty reads as 0.
    bool sharesTyped(double* shares) const;
    CString bookpageCertificateGetValues(_WaterCertificate* record);
    CString bookpageCertificateGetType();
    CString bookpageCertificatePutType(_WaterCertificate* record);
    CString bookpageCertificatePutValues(_WaterCertificate* record);
    BOOL bookpageIsValid(_WaterCertificate* record);
    void bookpageCertificateShow(_WaterCertificate* record);
    void bookpageCertificateSetHolder(_WaterCertificate* record);
    CString bookpageCertificateSetHolderSource(_WaterCertificate* record);
    CString bookpageCertificateSetHolderType(_WaterCertificate* record);
    CString bookpageCertificateSetHolderCategory(_WaterCertificate* record);
    void bookpageSharesChange();

    // ---- operations
    LONG bookpageAdd(_WaterCertificate* record);
    LONG bookpageSave(_WaterCertificate* record);
    LONG bookpageDelete(_WaterCertificate* record);
    LONG bookpageFindCertificates();
    void bookpageCListOnClick(LONG row);

    static INT_PTR CALLBACK dlgbookpageWaterCertificate(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onCommand(HWND dialog, int id, int code, LPARAM lParam);
    void holderChosen();
    void holderNames(int combo);
    void chooseDate(int mode);
    void dateChosen(LPARAM lParam);
    void openComments();
    // Opens the Inventory Management dialog of the stored certificate on view.
    void openInventories();
    void showHolder(int combo, LONG userID);
    LONG chosen(int combo) const;
    // Opens the holder's order statistics (the water order page's window).
    void ShowUserStats();

    HWND m_hDlg = nullptr;
    mfcDateSel* m_pDateSel = nullptr;
    _WaterCertificate m_current;  // on view, as the controls change it
    _WaterCertificate m_loaded;   // as last read or saved: a new holder is a transfer
    _WaterCertificate m_spare;
    std::unique_ptr<CertificateList> m_pList;
    std::unique_ptr<bookpageWaterCertificateComments> m_pComments;
    std::unique_ptr<bookpageWaterCertificateInventory> m_pInventory;
    LONG m_lHolder = -1;  // the holder last chosen in the Holder box
    int m_nDateMode = 0;  // 1 the certificate's date, 2 the previous holder's
};
