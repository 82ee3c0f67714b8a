// bookpageTaxCTRCT: the "Assessment Entity(s)" page of the contract book. It
// keeps the assessment entities (WaterTax: name, amount, bill minimum, due
// date) and their allocations (WaterTaxEntity: a percent of the entity's
// amount per source type and share category). Its window is the modeless
// dialog of template 4003, handled by dlgbookpageTaxCTRCT. The rules without
// a window (texts, the payments question, the allocation checks and
// Auto-Calc) are tamsett::assessmententity's.
#pragma once
#include "brastow/bookpage.h"
#include "contractbookpage.h"
#include "platform/ctime.h"
#include "quillard/billinglistitems.h"
#include "contractpages.h"

class kestraneCDatabase;
class mfcDateSel;
class tamsettbook;

class bookpageTaxCTRCT : public contractbookpage, public tamsett::PaymentsField {
public:
    static constexpr UINT kTemplate = 4003;
    enum Control : int {
        kReset = 2,
        kAdd = 1015,
        kDelete = 1016,
        kSave = 1017,
        kName = 1036,
        kAmount = 1037,
        kBillMinimum = 1038,
        kEntities = 1039,
        kSelect = 1041,
        kAllocations = 1042,
        kCategories = 1043,
        kAllocation = 1044,
        kSaveAllocation = 1045,
        kDeleteAllocation = 1046,
        kCategoriesRefresh = 1047,
        kShares = 1048,
        kSelectAllocation = 1049,
        kTotalPercent = 1050,
        kEntityShares = 1059,
        kAutoCalc = 1079,
        kPickDueDate = 1081,
        kDueDate = 1082,
        kDueDatePicked = 1083,
        kAllTotal = 1111,
    };

    // An inert page: no window.
    bookpageTaxCTRCT();
    // Registers the tab and makes the dialog, hidden. *result: the
    // registration's failure, or E_FAIL when the dialog cannot be made.
    bookpageTaxCTRCT(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageTaxCTRCT() override;

    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Places and shows the page; the first time also lists the entities,
    // their total and looks the payments up.
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    void bookpageSetPayments(double payments) override { m_dPayments = payments; }

    HWND window() const { return m_hDlg; }
    double payments() const { return m_dPayments; }

    // The fields of the entity (name empty, amounts "0.0"), then those of
    // its allocations.
    virtual void bookpageFieldsClear(HWND dialog);
    virtual void bookpageFieldsClearEntity(HWND dialog);
    virtual void WaterTaxSetFont(HWND dialog, UINT control);

    static void WaterTaxEntityListItemInit(_WaterTaxEntityListItem* item);
    void WaterTaxCategoryAllocationsEnable(int enable);
    void WaterTaxTotalPercentShow(double totalPercent);
    // Shows the entity of `watertaxID`: 1, or 0 for an id below 1 or no row.
    int WaterTaxInit(HWND dialog, LONG watertaxID, double* totalPercent, CTime* dueDate, int* hasDueDate);
    LONG WaterTaxInitNew(HWND dialog);
    // Writes the fields into the member WaterTax set's current row (added or
    // in edit). E_UNEXPECTED (no box) for an amount that is no decimal,
    // E_FAIL for a missing name or a row not written.
    LONG WaterTaxUpdate(HWND dialog, LONG watertaxID, CTime* dueDate, int isNew);
    // Stores every listed allocation under `watertaxID`.
    LONG WaterTaxEntityUpdate(HWND dialog, LONG watertaxID, int isNew);
    LONG WaterTaxAllocationGet(HWND dialog, _WaterTaxEntityListItem* item, int show);
    LONG WaterTaxAllocationSet(HWND dialog, _WaterTaxEntityListItem* item);
    LONG WaterTaxAllocationSave(HWND dialog, _WaterTaxEntityListItem* item);
    LONG WaterTaxAllocationDelete(HWND dialog, _WaterTaxEntityListItem* item);
    double WaterTaxAutoCalcItemPrcnt(HWND dialog, const _WaterTaxEntityListItem* item);
    LONG WaterTaxAutoCalcItemsPrcnt(HWND dialog);
    LONG WaterTaxAutoCalcItemUpdate(HWND dialog, const _WaterTaxEntityListItem* item);

private:
    friend INT_PTR CALLBACK dlgbookpageTaxCTRCT(HWND, UINT, WPARAM, LPARAM);
    tamsettbook* owner() const;

    // The procedure's commands.
    void initDialog(HWND dialog);
    BOOL command(HWND dialog, int id, int code);
    bool paymentsConfirmed(const char* request, const char* subject);
    void outOfSyncNotice(const char* second, const char* third);
    void entityListRefresh(HWND dialog);
    void allocationListRefresh(HWND dialog);
    void allocationEntryClear(HWND dialog);
    void reset(HWND dialog);
    void select(HWND dialog);
    void add(HWND dialog);
    void save(HWND dialog);
    void remove(HWND dialog);
    void categoryChoice(HWND dialog);
    void selectAllocation(HWND dialog);
    void saveAllocation(HWND dialog);
    void deleteAllocation(HWND dialog);
    void categoriesRefresh(HWND dialog);
    void pickDueDate(HWND dialog);
    void dueDatePicked(HWND dialog, LPARAM lParam);
    void buttons(HWND dialog, bool entityLoaded);
    void autoCalcOn(HWND dialog);
    // Opens the allocation's row in the member WaterTaxEntity set.
    LONG openAllocation(const _WaterTaxEntityListItem& item);

    HWND m_hDlg = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    BOOL m_bCategoriesRefresh = TRUE;
    int m_nOutOfSync = 0;
    double m_dPayments = 0.0;
    mfcDateSel* m_pDateSel = nullptr;
    HFONT m_hListFont = nullptr;
    BOOL m_bEntitiesLoaded = TRUE;

    // The procedure's state.
    LONG m_nEntity = -1;
    int m_nEntityLoaded = 0;
    int m_nAutoCalc = 1;
    double m_dAllocationTotal = 0.0;
    int m_nDueDateSet = 0;
    CTime m_tDueDate = CTime::GetCurrentTime();
    _WaterTaxEntityListItem m_item{};
};

INT_PTR CALLBACK dlgbookpageTaxCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
