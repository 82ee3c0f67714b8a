// The text of the box about leases waiting to be activated or deactivated.
#include "contractpages.h"

namespace tamsett {

CString pendingLeaseText(const CString& deactivateIds) {
    return CString(
               "There are Leases pending that require\n"
               "Activation or Deactivation.\n\n"
               "Leases that are Active today, or\n"
               "Leases that are Deactive today,\n"
               "are not in the proper state.\n\n"
               "You MUST select Activate/Deactivate Lease(s)\n"
               "on the Leases page of the Contract Book.\n\n"
               "The lease ID(s) that require deactivate processing :\n\n") +
           deactivateIds;
}

}  // namespace tamsett
