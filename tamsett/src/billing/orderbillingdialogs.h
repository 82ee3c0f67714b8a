// The User Billing page's two order-billing dialogs of one contract book: the
// Order Bill Rates Management dialog (its button 1097) and the UoM order
// Create Billing dialog (its button 1100). At most one of each is open; a new
// one replaces the old. The book closes the idle ones when it is shown or
// hidden, and all of them before its pages go.
//
//   tamsett::OrderBillingDialogs::of(*book).billrateCreateDlg(database, readOnly);
//   tamsett::OrderBillingDialogs::of(*book).CreateOrderBillingCreateDlg(database, pageWindow, readOnly);
#pragma once
#include "platform/handles.h"
#include "platform/types.h"

class bookpageCreateOrderBilling;
class bookpageOrderBillRate;
class kestraneCDatabase;
class tamsettbook;

namespace tamsett {

class OrderBillingDialogs {
public:
    // The dialogs of the book, made on first use; they end with the book.
    static OrderBillingDialogs& of(tamsettbook& book);
    // bookShow: closes the dialogs that are not busy with a run.
    static void closeIdle(tamsettbook& book);
    // Destroy: closes and deletes every dialog of the book.
    static void release(tamsettbook& book);

    explicit OrderBillingDialogs(tamsettbook& book) : book_(book) {}
    ~OrderBillingDialogs();
    OrderBillingDialogs(const OrderBillingDialogs&) = delete;
    OrderBillingDialogs& operator=(const OrderBillingDialogs&) = delete;

    // A new Order Bill Rates Management dialog, with no rate chosen.
    LONG billrateCreateDlg(kestraneCDatabase* database, int readOnly);
    // A new UoM order Create Billing dialog; `pageWindow` is told to show the
    // chosen user's bills again after a run.
    LONG CreateOrderBillingCreateDlg(kestraneCDatabase* database, HWND pageWindow, int readOnly);

    bookpageOrderBillRate* rates() const { return rates_; }
    bookpageCreateOrderBilling* createBilling() const { return createBilling_; }

private:
    void closeRates();
    void closeCreateBilling();
    tamsettbook& book_;
    bookpageOrderBillRate* rates_ = nullptr;
    bookpageCreateOrderBilling* createBilling_ = nullptr;
};

}  // namespace tamsett
