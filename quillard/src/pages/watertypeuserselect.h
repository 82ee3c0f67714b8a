// watertypeuserSelect: the modal "Select User Inventory" dialog (template
// 1038), run from its constructor for Import of the Inventory Management
// dialog. It lists the certificate holder's holdings of the certificate's
// source, type and category that no certificate uses; Attach attaches the
// chosen one to the certificate and takes it off the list, so several can
// be attached in turn; Done ends the dialog.
#pragma once
#include <memory>

#include "bookpagewatercertificate.h"
#include "platform/mfc.h"
#include "quillard/watercertificateinventory.h"

class watertypeuserSelect;

class watertypeuserSelectList : public CertificateListBase {
public:
    static constexpr UINT kListId = 1541;
    watertypeuserSelectList(CWnd* parent, watertypeuserSelect* dialog, kestraneCDatabase* db, const RECT* rect)
        : CertificateListBase(parent, nullptr, db, rect), m_pDialog(dialog) {}
    LONG Init();
    // A double click attaches the row.
    void OnDblclk(NMHDR* header, LRESULT* result) override;

protected:
    void load(LONG row) override;

private:
    watertypeuserSelect* m_pDialog;
};

class watertypeuserSelect : public CDialog {
public:
    static constexpr int kTemplate = 1038;
    static constexpr int kAttach = 1, kDone = 2;

    // Runs the dialog; returns when it has ended. The record carries the
    // certificate's key in and each attached row out.
    watertypeuserSelect(CWnd* parent = nullptr, kestraneCDatabase* db = nullptr,
                        _WaterCertificateInventory* row = nullptr);
    ~watertypeuserSelect() override;

    // 1 once Attach was pressed, else -1.
    int attached() const { return m_nAttached; }
    watertypeuserSelectList* list() const { return m_pList.get(); }

    void bookpageListShow();
    void bookpageCListOnClick(LONG row);
    // Attaches the record's holding: 0, or E_FAIL (with a box when the
    // holding cannot be read or the shares do not fit).
    LONG bookpageAdd(_WaterCertificateInventory* row);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;  // Attach: the dialog stays
    void DoDataExchange(CDataExchange* dx) override;

private:
    kestraneCDatabase* m_pDatabase;
    LONG m_lUser = -1;
    LONG m_lHolding = -1;
    _WaterCertificate m_certificate;
    _WaterCertificateInventory* m_pRow;
    int m_nAttached = -1;
    std::unique_ptr<watertypeuserSelectList> m_pList;
};
