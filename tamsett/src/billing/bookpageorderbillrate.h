// bookpageOrderBillRate: the modeless "Order Bill Rates Management" dialog
// (template 4007) of the User Billing page. A rate belongs to one source type
// and share category (a pair) and bills a price per unit of measure for the
// part of a user's ordered UoM between its From and To; the ranges of one
// pair must not overlap (touching is allowed). A rate whose bills still owe
// a balance can be neither changed nor deleted, and one that bills still name
// is kept by the guarded delete of the database object.
#pragma once
#include "platform/mfc.h"
#include "quillard/billinglistitems.h"

class kestraneCDatabase;
class tamsettbook;

class bookpageOrderBillRate : public CDialog {
public:
    static constexpr UINT kTemplate = 4007;
    enum Control : int {
        kAdd = 1,
        kReset = 2,
        kDelete = 1016,
        kSave = 1017,
        kCategory = 1018,
        kDone = 1089,
        kPairs = 1090,
        kRates = 1091,
        kPrice = 1092,
        kMinimum = 1093,
        kFrom = 1094,
        kTo = 1095,
        kLeases = 1096,
        kExtraInventories = 1097,
        kDigitsLeft = 1100,
        kDigitsRight = 1101,
    };

    // Makes the window with `parent` (the contract book) and shows it, with
    // no rate chosen (the rate id is not used). `book` gives the log.
    bookpageOrderBillRate(CWnd* parent, tamsettbook* book, kestraneCDatabase* database, LONG rateID, int readOnly);
    explicit bookpageOrderBillRate(CWnd* parent);
    ~bookpageOrderBillRate() override;

    virtual void bookpageButtonProcessReadOnly();
    void Init();
    void InitRate();
    // Reads the fields: 1 when they are valid (0 <= From < To, numbers), else 0
    // after the messages.
    int InitMembers();
    void bookpageFieldsClear(int reselect);
    // After a stored Add or Save: the fields cleared, the pair kept, the focus
    // on the price.
    void nextRate();
    // Nonzero when the range may not be stored: it overlaps another rate of
    // the pair (the box lists them), or the rates could not be read.
    int billrateOverlapCheck(HWND dialog, LONG rateID, LONG sourceTypeID, LONG categoryID, double from, double to);
    // The balance of the rate's bills into *balance (0.0 without bills): S_OK
    // or the failure of the sum.
    LONG billrateSum(LONG rateID, double* balance);
    void billrateLogRate(const CString& title);
    void billrateLogRateORDERBILLRATELIST_ITEM(const CString& title, const _OrderBillRateListItem* item);
    void billrateGetSettings();
    void billrateSaveSettings();

    LONG rateID() const { return m_lRateID; }
    double price() const { return m_dPrice; }
    double from() const { return m_dFrom; }
    double to() const { return m_dTo; }
    LONG digitsLeft() const { return m_lDigitsLeft; }
    LONG digitsRight() const { return m_lDigitsRight; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()

private:
    void OnButtonDelete();
    void OnButtonSave();
    void OnButtonDone();
    void OnCheckLeases();
    void OnCheckExtrainventory();
    void OnSelchangeComboSources();
    void OnSelchangeListRates();
    const _WaterTaxEntityListItem* chosenPair() const;
    const _OrderBillRateListItem* chosenRate() const;
    // Refuses while the rate's bills owe a balance (or it cannot be summed).
    bool balancesRefuse(const char* verb, const char* noun);
    void enable(int id, bool on);
    void log(const CString& line);

    tamsettbook* m_pBook = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    LONG m_lRateID = -1;
    _WaterTaxEntityListItem m_pair{};
    int m_nLeases = 0, m_nExtraInventories = 0;
    double m_dPrice = 0.0, m_dMinimum = 0.0, m_dFrom = 0.0, m_dTo = 0.0;
    LONG m_lDigitsLeft = 5, m_lDigitsRight = 2;
    HFONT m_hListFont = nullptr;
    int m_nReadOnly = 0;
};
