// quillardbook: the data book, the tab window of the fourteen record pages.
// It owns the library's database object, which every page, the report book
// and the contract library reach their data through, and offers the rounding
// and share / acre-foot conversions.
#pragma once
#include "brastow/book.h"
#include "quillard/rounding.h"

class kestraneCDatabase;

class quillardbook : public book {
public:
    // The working data book: the database object, then the pages in tab
    // order, then the first tab on view. *result: E_FAIL and no page when the
    // database object fails; otherwise the Meter page's code (no further page)
    // or the last failing page's (every page attempted); 0 is never written.
    quillardbook(CWnd* parent, UINT id, LONG* result);
    // No window and no pages: only the database object.
    quillardbook(CWnd* parent, LONG* result);
    // No window, no database object, no pages.
    explicit quillardbook(CWnd* parent);
    ~quillardbook() override;

    // Deletes the pages and the database object, then the book's own; may run
    // more than once.
    void Destroy() override;
    // Hides or shows the page on view and the tabs.
    void bookShow(BOOL show);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Free bytes for this user where the database file is ("C:" without one); 0 when unknown.
    ULONGLONG bookGetDiskSpaceFree() override;

    // Rounding and conversions (see quillard/rounding.h).
    double dbRoundDouble(double value, int digits, CString* text) {
        return quillard::dbRoundDouble(value, digits, text);
    }
    double dbRoundDoubleRoundCeil(double value, int digits, CString* text, int trim) {
        return quillard::dbRoundDoubleRoundCeil(value, digits, text, trim);
    }
    double dbRoundDoubleRoundFloor(double value, int digits, CString* text, int trim) {
        return quillard::dbRoundDoubleRoundFloor(value, digits, text, trim);
    }
    double dbRoundCeil(double value, int digits, double* dropped) {
        return quillard::dbRoundCeil(value, digits, dropped);
    }
    double dbRoundFloor(double value, int digits) { return quillard::dbRoundFloor(value, digits); }
    double dbShareAllocationSharesPerAcreFt(double a) { return quillard::dbShareAllocationSharesPerAcreFt(a); }
    double dbShareAllocationAcreFtPerShare(double a) { return quillard::dbShareAllocationAcreFtPerShare(a); }
    double dbAcreFtToShares(double acreFt, double a) { return quillard::dbAcreFtToShares(acreFt, a); }
    double dbSharesToAcreFt(double shares, double a) { return quillard::dbSharesToAcreFt(shares, a); }
    CString cstrShareAllocationSharesPerAcreFt(double a) { return quillard::cstrShareAllocationSharesPerAcreFt(a); }
    CString cstrShareAllocationAcreFtPerShare(double a) { return quillard::cstrShareAllocationAcreFtPerShare(a); }

    kestraneCDatabase* m_pDatabase = nullptr;
    // The pages.
    bookpage* m_pPageMeter = nullptr;               // tab 0 "Meter"
    bookpage* m_pPageUsers = nullptr;               // tab 11 "User"
    bookpage* m_pPageOrder = nullptr;               // tab 1 "Order"
    bookpage* m_pPageUsersCO = nullptr;             // tab 10 "In Care Of"
    bookpage* m_pPageWaterType = nullptr;           // tab 8 "Types"
    bookpage* m_pPageWaterTypeUser = nullptr;       // tab 2 "User Shares"
    bookpage* m_pPageWaterCertificate = nullptr;    // tab 3 "Certificates"
    bookpage* m_pPageWaterShareCategory = nullptr;  // tab 4 "Share Categories"
    bookpage* m_pPageGate = nullptr;                // tab 6 "Gates/Meters"
    bookpage* m_pPageGateUser = nullptr;            // tab 5 "User Gates/Meters"
    bookpage* m_pPageWaterSource = nullptr;         // tab 9 "Sources"
    bookpage* m_pPageWaterSourceType = nullptr;     // tab 7 "Sources/Types"
    bookpage* m_pPageState = nullptr;               // tab 13 "States"
    bookpage* m_pPageCity = nullptr;                // tab 12 "Cities"

    // The pages in tab order: slot, caption and member.
    struct PageSlot {
        UINT index;
        const char* caption;
        bookpage* quillardbook::*page;
    };
    static const PageSlot kPages[14];

private:
    void makeDatabase(LONG* result);
    void makePages(LONG* result);
};
