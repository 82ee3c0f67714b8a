// bookpageWaterSourceType: the "Sources/Types" page of the data book (table
// WaterSourceType). Its left half pairs water types with water sources; at
// the source-type level ("WaterTypeFlow" 0) it keeps each pair's share
// allocation, and saving a changed one converts that source type's holdings
// and leases in the same unit of work. Its right half, the deliveries of
// water with their month calendar, is laid out and stays inert here.
#pragma once
#include "bookpagereference.h"

class bookpageWaterSourceType : public bookpageReference {
public:
    static constexpr int kTemplate = 1009;
    static constexpr int kSource = 1069;      // water sources, sorted
    static constexpr int kType = 1048;        // water types, sorted
    static constexpr int kAllocation = 1115;
    static constexpr int kSharesPerUoM = 1051;
    static constexpr int kUoMPerShare = 1052;
    static constexpr int kList = 1045;        // the chosen source's types
    // The deliveries' controls.
    static constexpr int kDeliveryAdd = 1025, kDeliveryDelete = 1030, kDeliverySave = 1031, kDeliveryReset = 3;
    static constexpr int kDeliverySource = 1070, kDeliveryVolume = 1239, kDeliveries = 1245, kDeliveryText = 1246;
    static constexpr int kDeliveryTotal = 1247;

    bookpageWaterSourceType(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageWaterSourceType() override;

    // Entering: the level in force read from "WaterTypeFlow", no source
    // chosen, the frame's entering; the reminder when the page comes into
    // view at the source-type level with source types without an allocation.
    // Leaving: the same reminder, then the frame's leaving.
    LONG bookpageChange() override;
    LONG bookpageChanging() override;
    LONG bookpageFieldsClear(HWND dialog) override;

    virtual int WaterSourceTypeWaterFlowSet(int flag);
    virtual LONG WaterSourceTypeInit(HWND dialog, LONG watersourceID);
    virtual LONG WaterSourceTypeInitNew(HWND dialog);
    // The pair's watersourcetypeID (0 when it has none); its allocation shown
    // and given through `allocation`.
    virtual LONG WaterSourceTypeInitFlow(HWND dialog, LONG watersourceID, LONG watertypeID, double* allocation);
    virtual void WaterSourceTypeShareAllocationFlowShow(HWND dialog);
    // Validates and stores the row in hand (add or edit mode): 0, E_FAIL, or
    // E_UNEXPECTED for a refused allocation.
    virtual LONG WaterSourceTypeUpdate(HWND dialog, LONG watersourceID, LONG watertypeID);
    virtual LONG WaterSourceTypeUpdateInventory(HWND dialog, LONG watersourcetypeID, double oldAllocation);
    virtual LONG WaterSourceTypeSetWaterTypeAllocations(HWND dialog, int unused);
    virtual LONG WaterSourceTypeGetWaterTypesInvalid(HWND dialog);

    CString WaterSourceTypeGetSourceName(LONG watersourceID);
    CString WaterSourceTypeGetTypeName(LONG watertypeID);

    static INT_PTR CALLBACK dlgbookpageWaterSourceType(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    int typeFlowFlag() const { return m_nTypeFlow; }
    HWND calendar() const { return m_hCalendar; }

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override { WaterSourceTypeInit(dialog, m_nSourceID); }
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterSourceTypeInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return WaterSourceTypeUpdate(dialog, m_nSourceID, m_nTypeID); }
    LONG bookpageRecordSave(HWND dialog) override;
    void bookpageRecordInit(HWND dialog) override { WaterSourceTypeInit(dialog, m_nSourceID); }
    bool bookpageDeleteTarget(HWND dialog, LONG* id) override;
    std::vector<int> bookpageReadOnlyButtons() const override;
    void bookpageRelease(HWND dialog) override;

private:
    void initDialog(HWND dialog);
    void sourceChosen(HWND dialog);
    void typeChosen(HWND dialog);
    void fieldsReadOnly(HWND dialog);

    int m_nTypeFlow = 0;
    LONG m_nInvalid = 0;
    HWND m_hCalendar = nullptr;
    LONG m_nSourceID = -1;
    LONG m_nTypeID = -1;
    double m_dOld = 0.0;     // the pair's allocation when its type was chosen
    CString m_strShown;      // and as 1115 showed it
    bool m_bSaving = false;  // WaterSourceTypeUpdate runs for Save, not Add
};
