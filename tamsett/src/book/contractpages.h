// What the contract book asks of its pages beyond the page interface. A page
// that has one of these duties derives from its class as well as from
// bookpage; the book finds it with dynamic_cast, so a page without the duty
// is passed over.
#pragma once
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/types.h"

namespace tamsett {

// The Leases page: which leases wait to be activated or deactivated today.
class LeaseChecks {
public:
    virtual ~LeaseChecks() = default;
    // TRUE when some lease waits; the lease ids of each kind joined by ", ".
    virtual BOOL LeasesNeedProcessing(CString* activate, CString* deactivate) = 0;
};

// A page that shows the payments total of its book.
class PaymentsField {
public:
    virtual ~PaymentsField() = default;
    virtual void bookpageSetPayments(double payments) = 0;
};

// A page that keeps modeless dialogs open beside it: they are closed when the
// book is shown or hidden, except one that is busy with its run.
class ModelessDialogs {
public:
    virtual ~ModelessDialogs() = default;
    virtual void bookpageCloseIdleDialogs() = 0;
};

// The Inventory Transfer page: the book hands it the notifications of its
// transfer list, which is a child of the book's window.
class TransferListNotices {
public:
    virtual ~TransferListNotices() = default;
    // The transfer list's window, or null while there is none.
    virtual HWND bookpageTransferListWindow() const = 0;
};

// The box the book and the Leases page show when leases wait: only the
// deactivation ids are listed, the first of them when there are many; a
// read-only desk is not told to press the button it does not show.
CString pendingLeaseText(const CString& deactivateIds, bool readOnly);
inline constexpr const char* kPendingLeaseCaption = "Activate/Deactivate Lease(s) required";

}  // namespace tamsett
