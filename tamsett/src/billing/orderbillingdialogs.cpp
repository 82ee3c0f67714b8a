// The order-billing dialogs of a contract book (see the header).
#include "orderbillingdialogs.h"

#include <map>
#include <memory>

#include "bookpagecreateorderbilling.h"
#include "bookpageorderbillrate.h"
#include "tamsett/tamsettbook.h"

namespace tamsett {

namespace {

// Per book, so two books share nothing.
std::map<const tamsettbook*, std::unique_ptr<OrderBillingDialogs>>& dialogsOfBooks() {
    // An entry is keyed by the book's address and its dialogs hold a reference to that book, so
    // release must erase it before the book is gone.
    static std::map<const tamsettbook*, std::unique_ptr<OrderBillingDialogs>> books;
    return books;
}

// Takes the pointer by reference so that the member itself becomes null, which makes a second
// close a no-op. The window is destroyed while the object is still whole, and the delete follows.
template <class Dialog>
void close(Dialog*& dialog) {
    if (!dialog) return;
    if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
    delete dialog;
    dialog = nullptr;
}

}  // namespace

OrderBillingDialogs& OrderBillingDialogs::of(tamsettbook& book) {
    // The reference to the slot lets the first call store the new object straight into the map;
    // later calls find it filled.
    auto& slot = dialogsOfBooks()[&book];
    if (!slot) slot = std::make_unique<OrderBillingDialogs>(book);
    return *slot;
}

void OrderBillingDialogs::closeIdle(tamsettbook& book) {
    auto it = dialogsOfBooks().find(&book);
    if (it == dialogsOfBooks().end()) return;
    it->second->closeRates();
    // A create dialog that reports busy is left open, whereas the rates dialog above is closed
    // without asking.
    if (it->second->createBilling_ && !it->second->createBilling_->busy()) it->second->closeCreateBilling();
}

// Erasing the entry runs the destructor, which closes both dialogs; a book without an entry is
// fine.
void OrderBillingDialogs::release(tamsettbook& book) { dialogsOfBooks().erase(&book); }

OrderBillingDialogs::~OrderBillingDialogs() {
    closeCreateBilling();
    closeRates();
}

void OrderBillingDialogs::closeRates() { close(rates_); }

void OrderBillingDialogs::closeCreateBilling() { close(createBilling_); }

LONG OrderBillingDialogs::billrateCreateDlg(kestraneCDatabase* database, int readOnly) {
    closeRates();
    rates_ = new bookpageOrderBillRate(&book_, &book_, database, -1, readOnly);
    return 0;
}

LONG OrderBillingDialogs::CreateOrderBillingCreateDlg(kestraneCDatabase* database, HWND pageWindow, int readOnly) {
    closeCreateBilling();
    createBilling_ = new bookpageCreateOrderBilling(&book_, &book_, pageWindow, database, readOnly);
    return 0;
}

}  // namespace tamsett
