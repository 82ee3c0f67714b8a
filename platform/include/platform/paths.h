// Drives and paths: stored paths and settings keep the Windows form; the
// mapping to Linux happens here, at the file boundary only.
//   "C:" is a folder under the user's data folder ($XDG_DATA_HOME/kestrane40/C);
//   "Z:" is "/", so every Linux path has a Windows form.
// A drive-less rooted path ("\kestrane40\Log\Log.log") is on the current
// folder's drive; a relative one is taken from the current folder.
// Names match case-insensitively where Windows would.
#pragma once
#include <string>
#include <string_view>

namespace plat::paths {
std::string toLinux(std::string_view windowsPath);
std::string toWindows(std::string_view linuxPath);
// The folder a drive letter maps to; empty when the letter is not mapped.
std::string driveRoot(char letter);
}  // namespace plat::paths
