// bookpageWaterCertificateInventory: the modeless "Inventory Management"
// dialog (template 1037) of one stored certificate, opened from the
// Certificates page. The office divides the certificate's shares into
// inventories: Add makes a new holding of the holder for the certificate,
// Save changes one's shares (and, while nothing draws on its holding, its
// source type and category), Delete removes one with its holding, Import
// attaches holdings the holder already has (the Select User Inventory
// dialog), User Stats shows the holder's order statistics.
//
// CertificateInventoryList lists every attachment of the certificate (those
// not valid marked so), the attachment's key as item data.
#pragma once
#include <memory>

#include "bookpagewatercertificate.h"
#include "platform/mfc.h"
#include "quillard/watercertificateinventory.h"

class bookpageWaterCertificateInventory;

class CertificateInventoryList : public CertificateListBase {
public:
    CertificateInventoryList(CWnd* parent, bookpageWaterCertificateInventory* dialog, kestraneCDatabase* db,
                             const RECT* rect)
        : CertificateListBase(parent, nullptr, db, rect), m_pDialog(dialog) {}
    LONG Init();

protected:
    void load(LONG row) override;

private:
    bookpageWaterCertificateInventory* m_pDialog;
};

class bookpageWaterCertificateInventory : public CDialog {
public:
    static constexpr int kTemplate = 1037;
    static constexpr int kHolder = 1414, kName = 1388, kShares = 1415, kAvailable = 1417, kSourceType = 1074,
                         kCategory = 1175, kRowShares = 1070, kSource = 1069, kType = 1048, kRowAvailable = 1421,
                         kLeased = 1420, kInventory = 1071, kOrders = 1419, kTransfers = 1422, kAdd = 1, kDelete = 1028,
                         kSave = 1029, kDone = 1205, kReset = 2, kImport = 1427, kUserStats = 1133, kList = 1641;
    static constexpr const char* kExceeded = "Please re-adjust Shares. Total shares have been exceeded.";
    // The box of a shares check that failed, owned by `owner` and captioned
    // with the application's name.
    static void showExceeded(HWND owner);

    // Creates and shows the dialog for the certificate, placed at the
    // rectangle's corner when one is given.
    bookpageWaterCertificateInventory(CWnd* parent = nullptr, HWND pageWindow = nullptr,
                                      bookpageWaterCertificate* page = nullptr, quillardbook* book = nullptr,
                                      kestraneCDatabase* db = nullptr, LONG certificateID = -1, RECT* rect = nullptr,
                                      BOOL readOnly = FALSE);
    ~bookpageWaterCertificateInventory() override;

    CertificateInventoryList* list() const { return m_pList.get(); }
    const _WaterCertificateInventory& current() const { return m_row; }
    const _WaterCertificate& certificate() const { return m_certificate; }

    virtual void bookpageButtonProcessReadOnly();

    // ---- operations on the record given (the dialog's current one from the buttons)
    LONG bookpageAdd(_WaterCertificateInventory* r);
    LONG bookpageSave(_WaterCertificateInventory* r);
    LONG bookpageDelete(_WaterCertificateInventory* r);
    void bookpageReset(_WaterCertificateInventory* r);
    void bookpageAttach(_WaterCertificateInventory* r);
    void bookpageStatsPut(_WaterCertificate* c);
    void bookpageCListOnClick(LONG row);

    // ---- the controls
    void bookpageFieldsGet(_WaterCertificateInventory* r);
    BOOL bookpageIsValid(_WaterCertificateInventory* r);
    void bookpageCertificateShow(_WaterCertificate* c);
    void bookpageCertificateInventoryShow(_WaterCertificateInventory* r);
    void bookpageInventorySharesAvailableShow(_WaterCertificateInventory* r);
    double bookpageInventorySharesGet(_WaterCertificateInventory* r);
    void ChangeEditShares(_WaterCertificateInventory* r, double shares);

    // ---- the pickers, refilled for a certificate record ("shown": what to select)
    void bookpageCertificateSetHolder(_WaterCertificate* shown);
    CString bookpageCertificateSetHolderSource(_WaterCertificate* shown);
    CString bookpageCertificateSetHolderType(_WaterCertificate* shown);
    CString bookpageCertificateSetHolderSourceType(_WaterCertificate* shown, _WaterCertificate* own);
    CString bookpageCertificateSetHolderCategory(_WaterCertificate* shown, _WaterCertificate* own);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;      // Add
    void OnCancel() override;  // Reset: the dialog stays
    void DoDataExchange(CDataExchange* dx) override;
    void OnButtonDelete();
    void OnButtonSave();
    void OnButtonDone();
    void OnButtonAttach();
    void OnChangeEditShares();
    void OnSelchangeComboWatersource();
    void OnSelchangeComboWatertype();
    void OnSelchangeComboSharecategory();
    void OnSelchangeComboWatersourcetype();
    void OnBnClickedButtonUserstats();
    DECLARE_MESSAGE_MAP()

private:
    // A picker's change: the controls read into a copy of the record, the
    // picker's own step, the pickers refilled for the choice, the buttons.
    void pickerChanged(int picker);
    // The Share(s) text as a number of 0 or more (empty reads as 0).
    bool sharesTyped(double* shares) const;
    void put(int id, double value);

    HWND m_hDlg = nullptr;
    HWND m_hPage;
    bookpageWaterCertificate* m_pPage;
    quillardbook* m_pBook;
    kestraneCDatabase* m_pDatabase;
    BOOL m_bLoading = FALSE;  // a row is being put into the controls: the change handlers wait
    BOOL m_bReadOnly;
    LONG m_lCertificate;
    _WaterCertificate m_certificate;
    _WaterCertificateInventory m_row;
    std::unique_ptr<CertificateInventoryList> m_pList;
};
