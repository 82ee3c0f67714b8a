/*
 * Takes away, while a PermissionsApply lives, the two capabilities that let root pass over file
 * permission bits, so a test run as root meets refusals too.
 */
#include "testsupport/permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
    __user_cap_data_struct data[2] = {};
    // Without these capabilities there is nothing to drop or restore.
    if (!capabilities(data, false) || !(data[0].effective & kOverrides)) return;
    effective_ = data[0].effective;
    data[0].effective &= ~kOverrides;
    changed_ = capabilities(data, true);
}

PermissionsApply::~PermissionsApply() {
    __user_cap_data_struct data[2] = {};
    if (!changed_ || !capabilities(data, false)) return;
    // Can be raised again because the permitted set was left untouched.
    data[0].effective = effective_;
    capabilities(data, true);
}

}  // namespace testsupport
