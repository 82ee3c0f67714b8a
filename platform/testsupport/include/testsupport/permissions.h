// File permissions as an ordinary user meets them, also when the tests run as
// root: while a PermissionsApply lives, the process's effective capabilities
// lack root's override of file permissions (read-only folders and files stay
// read-only); they are given back when it ends. For an ordinary user nothing
// changes.
#pragma once
#include <cstdint>

namespace testsupport {

class PermissionsApply {
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    bool changed_ = false;
    uint32_t effective_ = 0;
};

}  // namespace testsupport
