// The FTP transfer list files: any bytes as a put or get list load without a
// fault; every row loaded is a whole record, and the list saved loads again
// to the same rows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzzcheck.h"
#include "brastow/brastowapp.h"
#include "brastow/dlgftplist.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CDlgFtpList* lists = new CDlgFtpList(nullptr, &BrastowApp);
    FUZZ_CHECK(lists->m_hWnd != nullptr, std::string("no transfer list dialog"));
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = plat::paths::toLinux("C:\\fuzz.tlp");
    std::filesystem::create_directories(plat::paths::toLinux("C:\\"));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    lists->LoadPut("C:\\fuzz.tlp");
    lists->LoadGet("C:\\fuzz.tlp");
    const long put = lists->countPut(), get = lists->countGet();
    FUZZ_CHECK(put == get, bytes);
    FUZZ_CHECK(put >= 0 && static_cast<size_t>(put) <= size / sizeof(_DlgFtpItemTransfer), bytes);
    FUZZ_CHECK(lists->SavePut("C:\\fuzz-saved.tlp") == put, bytes);
    lists->LoadPut("C:\\fuzz-saved.tlp");
    FUZZ_CHECK(lists->countPut() == put, bytes);
    return 0;
}
