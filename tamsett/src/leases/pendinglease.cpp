// The text of the box about leases waiting to be activated or deactivated.
#include <string>

#include "contractpages.h"

namespace tamsett {

namespace {

// The ids a box lists before "and N more": a district may have thousands
// waiting, and a box must fit the screen.
constexpr int kListedIds = 20;

CString boundedIds(const CString& ids) {
    const std::string all = ids.str();
    size_t cut = 0;
    for (int listed = 0; listed < kListedIds; ++listed) {
        cut = all.find(", ", cut);
        if (cut == std::string::npos) return ids;
        cut += 2;
    }
    size_t more = 1;
    for (size_t at = all.find(", ", cut); at != std::string::npos; at = all.find(", ", at + 2)) ++more;
    return CString(all.substr(0, cut - 2) + " and " + std::to_string(more) + " more");
}

}  // namespace

CString pendingLeaseText(const CString& deactivateIds, bool readOnly) {
    // A read-only desk has no Activate/Deactivate Lease(s) button to press.
    const char* what = readOnly ? "This desk is read-only: the leases are\n"
                                  "activated or deactivated at a desk\n"
                                  "that may write.\n\n"
                                : "You MUST select Activate/Deactivate Lease(s)\n"
                                  "on the Leases page of the Contract Book.\n\n";
    return CString(
               "There are Leases pending that require\n"
               "Activation or Deactivation.\n\n"
               "Leases that are Active today, or\n"
               "Leases that are Deactive today,\n"
               "are not in the proper state.\n\n") +
           what + "The lease ID(s) that require deactivate processing :\n\n" + boundedIds(deactivateIds);
}

}  // namespace tamsett
