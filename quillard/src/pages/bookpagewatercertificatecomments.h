// bookpageWaterCertificateComments: the modeless "Water Certificate
// Comments" dialog (template 1036) of the certificate on the Certificates
// page: its dated comments in a list, one edited at a time in a multi-line
// field where Return starts a new line.
#pragma once
#include <memory>

#include "bookpagewatercertificate.h"
#include "platform/mfc.h"

class CertificateCommentsList : public CertificateListBase {
public:
    CertificateCommentsList(CWnd* parent, bookpageWaterCertificate* page, kestraneCDatabase* db, const RECT* rect,
                            bookpageWaterCertificateComments* dialog)
        : CertificateListBase(parent, page, db, rect), m_pDialog(dialog) {}
    LONG Init();

protected:
    void load(LONG row) override;

private:
    bookpageWaterCertificateComments* m_pDialog;
};

class bookpageWaterCertificateComments : public CDialog {
public:
    static constexpr int kTemplate = 1036;
    static constexpr int kComment = 1403, kAdd = 1, kSave = 1029, kDelete = 1028, kReset = 1198, kDone = 2;

    // Creates and shows the dialog, placed at the rectangle's corner when one is given.
    bookpageWaterCertificateComments(CWnd* parent, HWND pageWindow, bookpageWaterCertificate* page, quillardbook* book,
                                     kestraneCDatabase* db, LONG certificateID, RECT* rect, BOOL readOnly);
    ~bookpageWaterCertificateComments() override;

    CertificateCommentsList* list() const { return m_pList.get(); }
    const _WaterCertificateComment& current() const { return m_comment; }

    void bookpageButtonProcessReadOnly();
    BOOL bookpageFieldsGet(_WaterCertificateComment* comment);
    BOOL bookpageFieldsPut(_WaterCertificateComment* comment);
    LONG bookpageAdd(_WaterCertificateComment* comment);
    LONG bookpageSave(_WaterCertificateComment* comment);
    LONG bookpageDelete(_WaterCertificateComment* comment);
    void bookpageReset(_WaterCertificateComment* comment);
    void bookpageCertificateCommentShow(_WaterCertificateComment* comment);
    BOOL bookpageIsValid(_WaterCertificateComment* comment);
    void bookpageCListOnClick(LONG row);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnButtonDelete();
    void OnButtonSave();
    void OnChangeEditComment();
    void OnButtonReset();
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hPage;
    bookpageWaterCertificate* m_pPage;
    [[maybe_unused]] quillardbook* m_pBook;
    kestraneCDatabase* m_pDatabase;
    LONG m_lCertificate;
    BOOL m_bReadOnly;
    _WaterCertificateComment m_comment;
    std::unique_ptr<CertificateCommentsList> m_pList;
};
