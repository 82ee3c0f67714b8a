// Helpers the setup program's sources share.
#pragma once
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/ui.h"

namespace setup::detail {

// The hourglass while a step runs, the arrow again when it ends.
class WaitCursor {
public:
    WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
    ~WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether a file or folder is there (Windows path).
inline bool exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The process's current folder (Windows path).
inline std::string currentFolder() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectory(sizeof buffer, buffer);
    return buffer;
}

// A whole file (Windows path, shared for reading), or nothing when it cannot be opened.
inline std::optional<std::string> readWhole(const std::string& path) {
    HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string text;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(file);
    return text;
}

}  // namespace setup::detail
