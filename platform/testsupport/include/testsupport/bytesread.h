// Bytes this process has read from files so far (its rchar), for tests
// that a step reads no whole file.
#pragma once
#include <fstream>
#include <string>

namespace testsupport {
inline long long bytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string word; io >> word;)
        if (word == "rchar:") {
            long long n = 0;
            io >> n;
            return n;
        }
    return -1;
}
}  // namespace testsupport
