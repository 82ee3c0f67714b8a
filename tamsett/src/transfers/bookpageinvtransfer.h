// bookpageInvTransfer: the "Inventory Transfer" page of the contract book.
// The office chooses a transferor and a receiver (user boxes 1000 and 1002),
// one holding or lease of each in the two holding lists, types the amount
// into the first cell of the transfer list and presses Transfer. The page
// window is the modeless dialog of template 4012; the three lists are
// children of the book's window laid over it, so the book hands the transfer
// list's notifications to the page (tamsett::TransferListNotices).
#pragma once
#include "platform/cstring.h"
#include "platform/winapi.h"
#include "quillard/meterrecords.h"
#include "contractbookpage.h"
#include "contractpages.h"

class InvTransferCTRCT;
class ShareHolderInventoryListFrom;
class ShareHolderInventoryListTo;
class kestraneCDatabase;

class bookpageInvTransfer : public contractbookpage, public tamsett::TransferListNotices {
public:
    static constexpr UINT kTemplate = 4012;
    enum Control : int {
        kTransfer = 1,
        kReset = 2,
        kFrom = 1000,
        kFindFrom = 1001,
        kTo = 1002,
        kFindTo = 1003,
        kCertificate = 1029,
        kReason = 1132,
        kMgmtFrom = 1135,
        kMgmtTo = 1136,
        kCountFrom = 1144,
        kCountTo = 1145,
        kStatsFrom = 1149,
        kStatsTo = 1153,
    };

    // An inert page: no owner or window.
    bookpageInvTransfer();
    // Registers the tab and makes the dialog (hidden), which makes the lists
    // and the engine. *result: the registration's failure, or E_FAIL when
    // the dialog cannot be made.
    bookpageInvTransfer(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageInvTransfer() override;

    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    // A notification of the transfer list goes to the page's dialog; for the
    // begin and end of a label edit the dialog's stored answer comes back.
    BOOL bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    HWND bookpageTransferListWindow() const override;

    // Clear a side: its choice, its list refilled, its vitals, the amount.
    void InitFrom();
    void InitTo();
    // Refill a side's list for the user chosen in its box.
    void InitInvTransferFrom();
    void InitInvTransferTo();
    void InitInvVitals();
    void InitInvVitalsFrom();
    void InitInvVitalsTo();
    // InitInvVitals, then Calculate.
    BOOL bookpageCalculate();
    // Cells 1 and 2 become what each side holds after the amount; TRUE when
    // the transferor keeps 0 or more and the amount is 0 or more.
    BOOL Calculate();

    HWND window() const { return m_hDlg; }
    kestraneCDatabase* database() const { return m_pDatabase; }
    InvTransferCTRCT* engine() const { return m_pEngine; }
    ShareHolderInventoryListFrom* listFrom() const { return m_pListFrom; }
    ShareHolderInventoryListTo* listTo() const { return m_pListTo; }
    _MeterShareHolderInventoryList* selectedFrom() const { return m_pSelFrom; }
    _MeterShareHolderInventoryList* selectedTo() const { return m_pSelTo; }
    void setSelectedFrom(_MeterShareHolderInventoryList* item) { m_pSelFrom = item; }
    void setSelectedTo(_MeterShareHolderInventoryList* item) { m_pSelTo = item; }
    void enableTransfer(BOOL on);

private:
    friend INT_PTR CALLBACK dlgbookpageInvTransfer(HWND, UINT, WPARAM, LPARAM);
    void makeParts(HWND dialog);
    void freeParts();
    INT_PTR onCommand(HWND dialog, int id, int code);
    LONG onNotify(HWND dialog, const NMHDR* header);
    void userTyped(HWND dialog, bool transferor);
    void userFind(HWND dialog, bool transferor);
    void userChosen(HWND dialog, bool transferor);
    void transfer(HWND dialog);
    void reset();
    LONG chosenUser(int combo) const;
    void fillList(bool transferor);

    HWND m_hDlg = nullptr;
    ShareHolderInventoryListFrom* m_pListFrom = nullptr;
    ShareHolderInventoryListTo* m_pListTo = nullptr;
    InvTransferCTRCT* m_pEngine = nullptr;
    _MeterShareHolderInventoryList* m_pSelFrom = nullptr;
    _MeterShareHolderInventoryList* m_pSelTo = nullptr;
    LONG m_lEditAnswer = 0;
    kestraneCDatabase* m_pDatabase = nullptr;
};

INT_PTR CALLBACK dlgbookpageInvTransfer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
