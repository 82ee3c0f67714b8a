// OrderMeterVolumeDisbursement: the modeless "Meter Volume Disbursements"
// dialog (template 1027) of one meter reading. The holders of the meter are
// listed on the left with the inventories of the selected one; the user moves
// inventories into the disbursement list (">>", "<<", "Up", "Dn"), chooses a
// method (Weight, Waterfall, Manual), calculates, and creates one water order
// per row with a positive amount. A reading that already has orders shows
// them, and they can be deleted.
#pragma once
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/mfc.h"
#include "quillard/meterlists.h"

class kestraneCDatabase;
class quillardbook;

class OrderMeterVolumeDisbursement : public CDialog {
public:
    static constexpr int kTemplate = 1027;
    static constexpr int kTitle = 1332, kUp = 1342, kDown = 1343, kAdd = 1334, kRemove = 1335, kWeight = 1344,
                         kWaterfall = 1345, kManual = 1349, kCalc = 1346, kCalculate = 1347, kEditNext = 1350,
                         kCreateOrders = 1351, kKeepForManual = 1355, kShowExisting = 1356, kDeleteOrders = 1357,
                         kUserStats = 1433, kDone = 1, kReset = 2;
    static constexpr int kMethodWeight = 1, kMethodWaterfall = 2, kMethodManual = 4;

    OrderMeterVolumeDisbursement(CWnd* parent, HWND pageWindow, quillardbook* book, kestraneCDatabase* database,
                                 LONG readingID, int readOnly);
    ~OrderMeterVolumeDisbursement() override;

    virtual void bookpageButtonProcessReadOnly();

    // ---- the reading and the calculation
    void ShowMeterVitalsTitle();
    void ShowMeterVitalsCalc();
    LONG InventoryCalcDisbursements();
    LONG InventoryCalcDisbursementsWeightInventory();
    LONG InventoryCalcDisbursementsWaterfall();
    LONG InventoryCalcDisbursementsManual();
    void InventoryCalcDisbursementsReset();
    // One order per row with a positive amount, with their links, as one unit
    // of work; rows refused by their checks are reported and left out. 0, or
    // a failure after its message (nothing written then; also when no row
    // has an amount).
    // `made`: what follows a run that made every order, under its Running window.
    LONG InventoryCalcDisbursementsCreateOrders(const std::function<void()>& made = {});
    void showOrdersMade();
    // Told once the reading's orders were made or deleted, after what the
    // dialog shows of them (the page behind shows them too).
    void onOrdersChanged(std::function<void()> changed) { m_ordersChanged = std::move(changed); }

    // ---- the lists
    void ShowMeterInit();
    LONG ShowMeterReadingOrders(LONG readingID);
    void InventoryListFree();
    void ShareHolderInventoryListFree();

    MeterWaterTypeUserList* disbursementList() const { return m_pDisbursements; }
    MeterShareHolderList* holderList() const { return m_pHolders; }
    MeterShareHolderInventoryList* inventoryList() const { return m_pInventories; }
    int method() const { return m_nMethod; }
    int calculated() const { return m_bCalculated; }
    double balance() const { return m_dBalance; }
    double disbursedTotal() const { return m_dDisbursedTotal; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;      // Done
    void OnCancel() override;  // Reset: the dialog stays
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnButtonAddinventory();
    void OnButtonDeleteinventory();
    void OnButtonListitemup();
    void OnButtonListitemdown();
    void OnRadioWeightinventory();
    void OnRadioWaterfall();
    void OnRadioManual();
    void OnButtonCalculate();
    void OnButtonEditnextlabel();
    void OnButtonCreateorders();
    void OnCheckKeepformanual();
    void OnCheckShowexistingorders();
    void OnButtonDeleteorders();
    void OnBnClickedUserStats();
    void OnClose() override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    bool readVitals();
    void method(int chosen, int radio);
    void enable(std::initializer_list<int> ids, bool on);
    CString figure(double value) const;
    double round(double value) const;
    // The row at `position` from the holding, lease or extra inventory of an item.
    LONG insertRow(LONG holding, LONG lease, LONG inventory, LONG position);
    // Totals back to 0 and the rows' inventories summed; the row count.
    LONG startCalc();
    void writeCells(LONG row, double disbursed, double remaining);
    // A row that gets nothing: its values 0, both cells "0.000".
    void clearRow(LONG row, struct _MeterInventoryItem* item);
    void deleteLists();
    // The amount of a cell being edited, or taken but not yet calculated,
    // calculated now: Create Orders acts on what was typed.
    void takeTypedAmount();
    // Says that no row has an amount to order: E_FAIL.
    LONG nothingToDisburse();
    // Says that a cancelled run made no order and offers Create Orders again: E_ABORT.
    LONG cancelledRun();

    [[maybe_unused]] CWnd* m_pParent;
    HWND m_hPage;
    quillardbook* m_pBook;
    kestraneCDatabase* m_pDatabase;
    LONG m_lReading;
    LONG m_lGate = -1;
    double m_dReading = 0, m_dVolume = 0, m_dDisbursed = 0, m_dBalance = 0;
    CTime m_start, m_end;
    std::function<void()> m_ordersChanged;
    MeterWaterTypeUserList* m_pDisbursements = nullptr;
    MeterShareHolderList* m_pHolders = nullptr;
    MeterShareHolderInventoryList* m_pInventories = nullptr;
    int m_nMethod = kMethodWaterfall;
    double m_dInventoryTotal = 0, m_dDisbursedTotal = 0;
    int m_bLabelEdit = 0;
    int m_bKeepForManual = 1;
    int m_bShowExisting = 0;
    int m_bOverDraw = 1;
    int m_bCalculated = 0;
    int m_bAmountTaken = 0;  // a typed amount whose calculation is still posted
    int m_bReadOnly;
};
