// bookpageWaterSourceType: the "Sources/Types" page of the data book (table
// WaterSourceType). Its left half pairs water types with water sources; at
// the source-type level ("WaterTypeFlow" 0) it keeps each pair's share
// allocation, and saving a changed one converts that source type's holdings
// and leases in the same unit of work. Its right half books the deliveries of
// water on a whole source or on one source type, each dated by the page's
// month calendar (bookpagewatersourcetypevolumes.cpp).
#pragma once
#include <vector>

#include "bookpagereference.h"
#include "platform/commoncontrols.h"
#include "quillard/recordsetsfwd.h"

class bookpageWaterSourceType : public bookpageReference {
public:
    static constexpr int kTemplate = 1009;
    static constexpr int kSource = 1069;  // water sources, sorted
    static constexpr int kType = 1048;    // water types, sorted
    static constexpr int kAllocation = 1115;
    static constexpr int kSharesPerUoM = 1051;
    static constexpr int kUoMPerShare = 1052;
    static constexpr int kList = 1045;  // the chosen source's types
    // The deliveries' controls.
    static constexpr int kDeliveryAdd = 1025, kDeliveryDelete = 1030, kDeliverySave = 1031, kDeliveryReset = 3;
    static constexpr int kDeliverySource = 1070, kDeliveryVolume = 1239, kDeliveries = 1245, kDeliveryText = 1246;
    static constexpr int kDeliveryTotal = 1247;
    // The statistics of the deliveries (hidden): delivered, ordered, unused, percent unused.
    static constexpr int kDelivered = 1241, kOrdered = 1240, kUnused = 1243, kPercentUnused = 1242;
    static constexpr char kDeliverySeparator[] = "---------- Source & Types ----------";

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

    // The deliveries: each takes the page's dialog. Add, Save and Delete give
    // 0 when the row was stored, else E_FAIL (Save: E_UNEXPECTED when the
    // chosen entry has no id); Sel 0, or the failure of the read.
    LONG VolumesInit(HWND dialog);
    LONG VolumesSel(HWND dialog);
    LONG VolumesAdd(HWND dialog);
    LONG VolumesSave(HWND dialog);
    LONG VolumesDelete(HWND dialog);
    // The statistics of a source (sourceType 0) or a source type into the
    // statistics fields, which the template keeps hidden.
    void VolumesStats(HWND dialog, LONG id, int sourceType);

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
    void bookpageRelease(HWND dialog) override;
    // The deliveries are the page's second list, with their own three buttons.
    const RecordList* bookpageSecondList() const override;
    bool bookpageSecondSelect(HWND dialog) override;
    void bookpageSecondAdd(HWND dialog) override;
    void bookpageSecondSave(HWND dialog) override;
    void bookpageSecondDelete(HWND dialog) override;

private:
    void initDialog(HWND dialog);
    void sourceChosen(HWND dialog);
    void typeChosen(HWND dialog);
    void fieldsReadOnly(HWND dialog);

    // What an entry of the delivery source list stands for.
    struct DeliverySource {
        LONG watersourceID;      // a whole source, else -1
        LONG watersourcetypeID;  // a source type, else -1
    };
    void deliverySourcesFill(HWND dialog);
    void deliveriesReset(HWND dialog);
    void deliverySourceChosen(HWND dialog);
    // The chosen entry of the delivery source list, its text, and the source
    // and type a delivery on it is booked on (type -1: the whole source);
    // false for none, the separator, or a source type that is gone.
    bool deliveryTarget(HWND dialog, CString* text, LONG* watersourceID, LONG* watertypeID);
    // The volume and the description typed, checked as Add and Save check them.
    bool deliveryEntries(HWND dialog, CString* volume, CString* description);
    CTime deliveryDate() const;
    void deliveryDateShow(CTime date);
    // The log text of a stored delivery: source or source type, volume, description.
    CString deliveryLogged(const kestraneVolumes& row);
    void deliveryDone(HWND dialog, LONG result, const char* text, const char* caption);
    void calendarNotify(WPARAM wParam, NMHDR* header);

    int m_nTypeFlow = 0;
    LONG m_nInvalid = 0;
    HWND m_hCalendar = nullptr;
    LONG m_nSourceID = -1;
    LONG m_nTypeID = -1;
    double m_dOld = 0.0;                            // the pair's allocation when its type was chosen
    CString m_strShown;                             // and as 1115 showed it
    bool m_bSaving = false;                         // WaterSourceTypeUpdate runs for Save, not Add
    std::vector<DeliverySource> m_deliverySources;  // one per entry of 1070, in entry order
    MONTHDAYSTATE m_dayStates[12] = {};             // the calendar's answer: every day plain
    bool m_bShownOnce = false;
    double m_dVolumeShown = 0.0;  // the chosen delivery's volume as stored
    CString m_strVolumeShown;     // and as 1239 showed it
};
