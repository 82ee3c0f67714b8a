// The interactive FTP dialog run as the FTP page runs it (modal, with the
// framework's application object), on drives from drives.ini, against a
// loopback FTP server. The steps of a test run inside the dialog.
#pragma once
#include <functional>

#include "brastow/brastowapp.h"
#include "brastow/dlgftp.h"
#include "brastow/dlgftplistedit.h"
#include "ftpfixture.h"
#include "platform/commoncontrols.h"
#include "platform/profile.h"

namespace ftptest {

constexpr int kTreeLocal = 3056, kTreeHost = 3057, kHostBox = 3070, kPathLocal = 3063, kPathHost = 3064;
constexpr int kStatus = 3071, kConnect = 3058, kProperties = 3059, kTransferList = 3062, kGet = 3050, kPut = 3049;
constexpr int kTransfer = 3051;  // the progress dialog's start

// The records of a log file: action, host, To path and comment.
struct LogLine {
    std::string action, host, from, to, comment;
    bool operator==(const LogLine&) const = default;
};

inline std::vector<LogLine> readLog(const std::string& unixPath) {
    std::string bytes = readFile(unixPath);
    std::vector<LogLine> out;
    for (size_t at = 0; at + sizeof(_DlgFtpLogItem) <= bytes.size(); at += sizeof(_DlgFtpLogItem)) {
        _DlgFtpLogItem r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        out.push_back({r.szAction, r.Transfer.szHost, r.Transfer.From.szPath, r.Transfer.To.szPath, r.szComment});
    }
    return out;
}

class FtpDialogTest : public FtpFixture {
protected:
    void SetUp() override {
        FtpFixture::SetUp();
        // Drives A:, C: (the default) and D:; no Z:.
        std::string a = testsupport::tempDir() + "/driveA", d = testsupport::tempDir() + "/driveD";
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(d);
        writeFile(std::string(std::getenv("XDG_CONFIG_HOME")) + "/kestrane40/drives.ini",
                  "[drives]\nZ=-\nA=removable," + a + "\nD=fixed," + d + "\n");
        std::filesystem::create_directories(local("C:\\Data\\Empty"));
        writeFile(local("C:\\Data\\a.txt"), "alpha");
        writeFile(local("C:\\Data\\b.doc"), "");
        std::filesystem::create_directories(hostPath("/pub/empty"));
        std::filesystem::create_directories(hostPath("/one"));
        writeFile(hostPath("/one/only.txt"), "1");
        writeFile(hostPath("/pub/a.txt"), "from the host");
        writeFile(hostPath("/pub/x.txt"), "x");
        BrastowApp.WriteProfileString("", "FtpId", "tester");
        brastow::ftp::storePassword(&BrastowApp, "s3cret");
        BrastowApp.WriteProfileString("", "FtpLog", "C:\\ftp.flg");
        hostRoot_ = "/" + host_;
    }

    // Opens the dialog, runs the steps inside it, then presses Done when
    // the steps left it open.
    void run(const std::function<void(testsupport::Dialog&)>& steps) {
        desk.onModal(CDlgFtp::kTemplate, [&](testsupport::Dialog& d) {
            steps(d);
            if (d) d.click(IDCANCEL);
        });
        CDlgFtp dialog(&BrastowApp, nullptr);
        dlg = &dialog;
        dialog.DoModal();
        dlg = nullptr;
    }
    void connect(testsupport::Dialog& d, const std::string& typed) {
        d.type(kHostBox, typed);
        d.click(kConnect);
    }
    // C: and its folder Data opened in the local tree.
    void openData(testsupport::Dialog& d) {
        d.expand(kTreeLocal, "C:");
        d.expand(kTreeLocal, "Data");
    }
    // The host root and its folder pub opened.
    void openPub(testsupport::Dialog& d) {
        d.expand(kTreeHost, hostRoot_);
        d.expand(kTreeHost, "pub");
    }
    // The children flag of a tree item, found by its text.
    int childrenFlag(testsupport::Dialog& d, int tree, const std::string& text) {
        HWND t = d.control(tree);
        for (HTREEITEM item : allItems(t)) {
            char buffer[260] = {};
            TVITEM tv{};
            tv.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_HANDLE;
            tv.hItem = item;
            tv.pszText = buffer;
            tv.cchTextMax = sizeof buffer;
            SendMessage(t, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
            if (text == buffer) return tv.cChildren;
        }
        ADD_FAILURE() << "no item " << text;
        return -1;
    }
    bool expanded(testsupport::Dialog& d, int tree, const std::string& text) {
        HWND t = d.control(tree);
        for (HTREEITEM item : allItems(t)) {
            char buffer[260] = {};
            TVITEM tv{};
            tv.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
            tv.hItem = item;
            tv.stateMask = TVIS_EXPANDED;
            tv.pszText = buffer;
            tv.cchTextMax = sizeof buffer;
            SendMessage(t, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
            if (text == buffer) return (tv.state & TVIS_EXPANDED) != 0;
        }
        ADD_FAILURE() << "no item " << text;
        return false;
    }
    static std::vector<HTREEITEM> allItems(HWND tree, HTREEITEM parent = nullptr) {
        std::vector<HTREEITEM> out;
        auto next = [&](HTREEITEM i, UINT code) {
            return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(i)));
        };
        for (HTREEITEM i = parent ? next(parent, TVGN_CHILD) : next(nullptr, TVGN_ROOT); i; i = next(i, TVGN_NEXT)) {
            out.push_back(i);
            auto below = allItems(tree, i);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }
    std::vector<LogLine> log() const { return readLog(local("C:\\ftp.flg")); }
    // The target type of the log's last record.
    uint32_t lastTargetType() const {
        const std::string bytes = readFile(local("C:\\ftp.flg"));
        if (bytes.size() < sizeof(_DlgFtpLogItem)) return 0;
        _DlgFtpLogItem r;
        std::memcpy(&r, bytes.data() + bytes.size() - sizeof r, sizeof r);
        return r.Transfer.To.dwType;
    }
    // The progress dialog answered with Transfer (or closed with Done).
    void transfersStart(bool start = true) {
        desk.onModal(1009, [start](testsupport::Dialog& p) { p.click(start ? kTransfer : IDCANCEL); });
    }

    CDlgFtp* dlg = nullptr;
    std::string hostRoot_;
};

}  // namespace ftptest
