// mfcInvThreshold: the modal "Inventory Threshold %" dialog that asks for the
// percentage below which an inventory report lists inventories. The
// constructor runs the dialog; the caller then reads `threshold`.
#pragma once
#include "platform/mfc.h"

class mfcInvThreshold : public CDialog {
public:
    explicit mfcInvThreshold(CWnd* parent);
    ~mfcInvThreshold() override;

    // 10.0 until the dialog ends (and when its template is missing), the
    // number entered after OK, 0.0 after Cancel.
    double threshold = 10.0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
