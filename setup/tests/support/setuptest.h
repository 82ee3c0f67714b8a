// What Fendlow40's tests share: files and drives in the test's temporary
// folder, and the profile as the program left it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "brastow/brastowapp.h"
#include "testsupport/testhome.h"

namespace setuptest {

constexpr uint64_t kMB = 1048576;

inline std::string profile(const char* key) { return BrastowApp.getProfileString(key, "(absent)").str(); }

inline void writeFile(const std::string& linuxPath, const std::string& text = "x") {
    std::filesystem::create_directories(std::filesystem::path(linuxPath).parent_path());
    std::ofstream(linuxPath, std::ios::binary) << text;
}

inline std::string readFile(const std::string& linuxPath) {
    std::ifstream in(linuxPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder under the test's temporary folder that stands for a drive.
inline std::string driveFolder(const std::string& name) {
    std::string f = testsupport::tempDir() + "/" + name;
    std::filesystem::create_directories(f);
    return f;
}

// drives.ini of the temporary home; Z: is left out so the lists are known.
inline void writeDrives(const std::string& lines, bool withZ = false) {
    writeFile(std::string(std::getenv("XDG_CONFIG_HOME")) + "/kestrane40/drives.ini",
              std::string("[drives]\n") + (withZ ? "" : "Z=-\n") + lines);
}

}  // namespace setuptest
