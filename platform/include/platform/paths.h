// Drives and paths: stored paths and settings keep the Windows form; the
// mapping to Linux happens here, at the file boundary only.
//   "C:" is a folder under the user's data folder ($XDG_DATA_HOME/kestrane40/C);
//   "Z:" is "/", so every Linux path has a Windows form.
// A drive-less rooted path ("\kestrane40\Log\Log.log") is on the current
// folder's drive; a relative one is taken from the current folder.
// Names match case-insensitively where Windows would.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::paths {
// The Linux path of a Windows path. An existing file or folder is found
// whatever the letter case of its name; a name that does not exist keeps
// the case given (so a new file is created as spelt). Empty when the path
// names no mapped drive.
std::string toLinux(std::string_view windowsPath);
// The Windows form of a Linux path: on the mapped drive whose folder holds
// it (the deepest one), else on "Z:". Relative paths are taken from the
// process's Linux working folder.
std::string toWindows(std::string_view linuxPath);
// The folder a drive letter maps to (either case); empty when the letter is
// not mapped. The C: folder is created when first asked for.
std::string driveRoot(char letter);
// The full Windows form of a path: drive, "\" separators, "." and ".."
// resolved, doubled separators collapsed, relative to the current folder.
// Empty when the path has no drive that could be known.
std::string fullWindows(std::string_view windowsPath);
}  // namespace plat::paths

// Drive types as Windows reports them.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

namespace plat::drives {
struct Drive {
    char letter;         // upper case
    std::string folder;  // Linux folder
    UINT type;           // DRIVE_FIXED, DRIVE_CDROM, ...
};
// The drives in letter order: C: and Z: by default, then the lines of
// $XDG_CONFIG_HOME/kestrane40/drives.ini, section [drives], "E=cdrom,/media/cd"
// (types: fixed, cdrom, remote, removable, ramdisk), then this process's own
// mappings. A folder of "-" removes a drive.
std::vector<Drive> list();
// This process's own mapping of a letter (tests, a chosen media folder).
void map(char letter, std::string folder, UINT type = DRIVE_FIXED);
void unmap(char letter);
// Forgets every mapping and free-space figure this process set (tests start afresh).
void forgetOwn();
// Test seam: the free bytes a drive reports instead of the file system's.
void setFreeBytes(char letter, std::optional<uint64_t> bytes);
std::optional<uint64_t> freeBytesOverride(char letter);
}  // namespace plat::drives
