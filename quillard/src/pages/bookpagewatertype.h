// bookpageWaterType: the "Types" page of the data book (table WaterType): the
// water types with their description and, while type flows are in use, the
// share allocation every holding of the type's source types takes. Saving a
// changed allocation converts those holdings and leases in the same unit of
// work; command 1102 switches the level the allocations are kept at.
#pragma once
#include "bookpagereference.h"

class bookpageWaterType : public bookpageReference {
public:
    static constexpr int kTemplate = 1003;
    static constexpr int kChooserTemplate = 1005;
    static constexpr int kName = 1040;        // at most 25 characters typed
    static constexpr int kAllocation = 1115;  // units per share
    static constexpr int kSharesPerUoM = 1051;
    static constexpr int kUoMPerShare = 1052;
    static constexpr int kList = 1045;
    static constexpr int kTypeFlows = 1102;  // hidden check box; its command runs the switch
    static constexpr int kChoose = 1025;     // the chooser; no control raises it

    bookpageWaterType(book* owner, const char* caption, UINT index, LONG* result);

    // Entering: the level in force from "WaterTypeFlow", then the frame's
    // entering, then the reminder while type flows are in use and some water
    // type has no allocation. Leaving: the reminder, then the frame's leaving.
    LONG bookpageChange() override;
    LONG bookpageChanging() override;
    LONG bookpageFieldsClear(HWND dialog) override;

    virtual int WaterTypeWaterFlowSet(int flag);
    virtual LONG WaterTypeInit(HWND dialog);
    virtual LONG WaterTypeInitNew(HWND dialog);
    virtual void WaterTypeShareAllocationFlowShow(HWND dialog);
    // Validates the fields and stores the row in hand (add or edit mode):
    // 0, E_FAIL (no description, no row changed), E_UNEXPECTED (allocation refused).
    virtual LONG WaterTypeUpdate(HWND dialog);
    // Converts the inventories of the type's source types from the old
    // allocation to the one in 1115, logged in its frame; 0 or E_FAIL.
    virtual LONG WaterTypeUpdateInventory(HWND dialog, LONG watertypeID, double oldAllocation);
    // Copies each water type's allocation to its source types (one unit).
    virtual LONG WaterTypeSetWaterSourceTypeAllocations(HWND dialog);
    // request 0: the reminder; nonzero: the question of the switch to type
    // flows and, answered Yes, the switch's conversion.
    virtual LONG WaterTypeSetWaterTypeAllocations(HWND dialog, int request);
    virtual LONG WaterTypeGetWaterTypesInvalid(HWND dialog);
    // Every water type to `allocation`, every inventory converted (one unit).
    virtual LONG WaterTypeInventoryAllShareAllocation(HWND dialog, double allocation, int mode);

    static INT_PTR CALLBACK dlgbookpageWaterType(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK dlgbookpageWaterTypeSelect(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    int typeFlowFlag() const { return m_nTypeFlow; }
    LONG invalidCount() const { return m_nInvalid; }

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterTypeInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return WaterTypeUpdate(dialog); }
    LONG bookpageRecordSave(HWND dialog) override;
    void bookpageRecordInit(HWND dialog) override { WaterTypeInit(dialog); }
    bool bookpageDeleteTarget(HWND dialog, LONG* id) override { return bookpageLoadedRecord(id); }

private:
    bool load(HWND dialog, LONG watertypeID, const CString* name);
    void choose(HWND dialog);
    BOOL switchLevel(HWND dialog);
    void toSourceTypeLevel(HWND dialog);
    void toTypeFlows(HWND dialog);
    void fieldsReadOnly(HWND dialog);
    bool switchRefused(HWND dialog);
    // The typed fields' first refusal, shown in its box: E_UNEXPECTED (the
    // allocation), E_FAIL (no description), or 0. Save asks it before its
    // unit begins: no box waits for the user while a unit holds the write lock.
    LONG fieldsRefused(HWND dialog);

    int m_nTypeFlow = 0;
    LONG m_nInvalid = 0;
    double m_dAllocation = 0.0;  // the allocation of the type in hand when it was selected
    CString m_strShown;          // and as 1115 showed it
    bool m_bSaving = false;      // WaterTypeUpdate runs for Save, not Add
    bool m_bSwitching = false;   // the guard of command 1102
    bool m_bResetting = false;   // Reset changes the page without the reminder
};
