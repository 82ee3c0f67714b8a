// bookpageBillingPeriods: the modeless "UoM Order Billings" dialog (template
// 4008) that the UoM order Create Billing dialog opens. It lists the billing
// periods for which order bills exist, in order of start and end. OK on a
// period makes it the Create Billing dialog's period for regeneration (only
// OK does: a selection alone changes nothing there); Delete removes every
// order bill of the period with its payment history, after asking.
#pragma once
#include "platform/ctime.h"
#include "platform/mfc.h"

class bookpageCreateOrderBilling;

class bookpageBillingPeriods : public CDialog {
public:
    static constexpr UINT kTemplate = 4008;
    enum Control : int { kPeriods = 1104, kDelete = 1016 };

    // Makes the window with `parent` (the contract book) and shows it.
    bookpageBillingPeriods(CWnd* parent, bookpageCreateOrderBilling* owner, int readOnly);
    // No owner, no window.
    explicit bookpageBillingPeriods(CWnd* parent);
    ~bookpageBillingPeriods() override;

    // Fills the list from the stored periods (nothing without a connect string).
    LONG bookpageBillingPeriodsShowPeriods(HWND dialog, UINT listID);
    virtual void bookpageButtonProcessReadOnly();

    // The period selected last; now at construction.
    CTime start() const { return m_tStart; }
    CTime end() const { return m_tEnd; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()

private:
    void OnSelchangeListBillingperiods();
    void OnButtonDelete();
    // The selected entry's period; false without one.
    bool selectedPeriod(CTime* start, CTime* end) const;
    void freeItems();

    bookpageCreateOrderBilling* m_pOwner = nullptr;
    CTime m_tStart, m_tEnd;
    int m_nReadOnly = 0;
};
