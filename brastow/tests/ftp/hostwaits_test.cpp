// The FTP dialog's own waits for a host that falls silent (Connect, a
// folder's listing, the replace check before a Put): the dialog keeps
// answering, after a second of the platform's clock a "Waiting" window
// offers Cancel, and Cancel ends the wait at once and leaves the dialog
// usable, saying so in its status line; the same for a transfer list run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "brastow/dlgftplist.h"
#include "ftpdialog.h"
#include "platform/clock.h"
#include "platform/inet.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using testsupport::Dialog;
using testsupport::Items;
using namespace ftptest;

namespace {

constexpr int kWaitFrom = 3045, kWaitTo = 3046, kWaitCancel = 3052;

HWND shownWindow(const std::string& caption) {
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowText(t, text, sizeof text);
        if (IsWindowVisible(t) && caption == text) return t;
    }
    return nullptr;
}

std::string textOf(HWND window, int id) {
    char text[300] = {};
    GetDlgItemText(window, id, text, sizeof text);
    return text;
}

// The clerk at a silent host. While armed, each beat of a wait moves the
// platform's clock on by kStep; the first beat posts a command (`post`),
// which the waiting dialog answers (`answered` tells); once the "Waiting"
// window shows, its Cancel is clicked at its point.
class Clerk {
public:
    static constexpr int64_t kStep = 250;

    Clerk(std::function<void()> post, std::function<bool()> answered)
        : m_post(std::move(post)), m_answered(std::move(answered)) {
        plat::inet::setWaitHook([this] {
            beat();
            return true;
        });
    }
    // At the FTP dialog: the command is its Transfer List button.
    explicit Clerk(CDlgFtp*& dialog)
        : Clerk([&dialog] { PostMessage(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(kTransferList, BN_CLICKED), 0); },
                [&dialog] { return dialog->m_pTransferList && IsWindowVisible(dialog->m_pTransferList->m_hWnd); }) {}
    ~Clerk() { plat::inet::setWaitHook(nullptr); }

    // `only`: the wait whose window is cancelled; the windows of others are
    // left to go by themselves. Empty: the first that comes.
    void arm(const std::string& only = {}) {
        m_armed = true;
        m_began = -1;
        m_only = only;
    }

    int waits = 0;             // waits whose window came and was cancelled
    int64_t shownAfter = -1;   // the last one: clock millis from its first beat to its window
    int beatsAfterCancel = 0;  // beats of any wait after the last cancel
    bool answered = false;     // the posted command was handled during a wait
    std::string from, to;      // what the last window said

private:
    void beat() {
        if (!m_armed) return;
        if (m_began < 0) {
            m_began = plat::clock::nowMillis();
            if (!m_posted) {
                m_post();
                m_posted = true;
            }
        } else {
            ++beatsAfterCancel;
        }
        if (m_answered()) answered = true;
        plat::clock::advance(kStep);
        HWND window = shownWindow("Ftp : Waiting");
        if (!window) {
            if (m_passed) m_began = plat::clock::nowMillis();  // a wait after one let go by
            m_passed = false;
            return;
        }
        if (!m_only.empty() && textOf(window, kWaitFrom) != m_only) {
            m_passed = true;
            return;
        }
        ++waits;
        shownAfter = plat::clock::nowMillis() - m_began;
        from = textOf(window, kWaitFrom);
        to = textOf(window, kWaitTo);
        HWND cancel = GetDlgItem(window, kWaitCancel);
        plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
        m_armed = false;
        beatsAfterCancel = 0;
    }

    std::function<void()> m_post;
    std::function<bool()> m_answered;
    std::string m_only;
    bool m_passed = false;  // a window not cancelled is up
    bool m_armed = false;
    bool m_posted = false;
    int64_t m_began = -1;
};

class FtpSilentHost : public FtpDialogTest {
protected:
    void SetUp() override {
        FtpDialogTest::SetUp();
        fs::create_directories(hostPath("/slow.stall"));
    }
    // The dialog and the clerk once a wait was cancelled: the wait ended on
    // the beat of its Cancel, its window came after a second and has gone,
    // the dialog answered throughout and takes input again; no box.
    void expectCancelled(Dialog& d, const Clerk& clerk, const std::string& what, const std::string& status) {
        EXPECT_EQ(clerk.waits, 1) << what;
        EXPECT_GE(clerk.shownAfter, 1000) << what;
        EXPECT_LE(clerk.shownAfter, 1000 + Clerk::kStep) << what;
        EXPECT_EQ(clerk.beatsAfterCancel, 0) << what;
        EXPECT_EQ(clerk.from, what);
        EXPECT_EQ(clerk.to, "ftp://" + host_);
        EXPECT_TRUE(clerk.answered) << what;
        EXPECT_EQ(shownWindow("Ftp : Waiting"), nullptr) << what;
        EXPECT_TRUE(IsWindowEnabled(d.hwnd())) << what;
        EXPECT_EQ(d.text(kStatus), status);
        EXPECT_TRUE(desk.boxes().empty()) << what;
    }
};

TEST_F(FtpSilentHost, ConnectGivenUpLeavesTheDialogDisconnectedAndReadyToConnectAgain) {
    SilentHost silent;
    const std::string live = host_;
    host_ = "127.0.0.1:" + std::to_string(silent.port());
    Clerk clerk(dlg);
    run([&](Dialog& d) {
        clerk.arm();
        connect(d, host_);
        expectCancelled(d, clerk, "Connecting", "Connect cancelled : ftp://" + host_);
        EXPECT_EQ(d.items(kTreeHost), Items{});
        EXPECT_FALSE(dlg->m_bConnected);
        EXPECT_FALSE(d.enabled(kGet));
        EXPECT_FALSE(d.enabled(kPut));
        // The dialog is usable: a host that answers connects.
        connect(d, live);
        EXPECT_EQ(d.items(kTreeHost), Items{"/" + live});
        EXPECT_TRUE(dlg->m_bConnected);
    });
}

TEST_F(FtpSilentHost, ListingGivenUpLeavesTheFolderClosedAndItOpensAgain) {
    Clerk clerk(dlg);
    run([&](Dialog& d) {
        connect(d, host_);
        d.expand(kTreeHost, hostRoot_);
        clerk.arm();
        d.expand(kTreeHost, "slow.stall");
        expectCancelled(d, clerk, "Listing /slow.stall", "Listing cancelled : /slow.stall");
        // Not shown as an empty folder: closed, with its sign, and asked again when opened.
        EXPECT_FALSE(expanded(d, kTreeHost, "slow.stall"));
        EXPECT_EQ(childrenFlag(d, kTreeHost, "slow.stall"), 1);
        EXPECT_TRUE(dlg->m_bConnected);
        clerk.arm();
        d.expand(kTreeHost, "slow.stall");
        EXPECT_EQ(clerk.waits, 2);
        EXPECT_FALSE(expanded(d, kTreeHost, "slow.stall"));
    });
}

TEST_F(FtpSilentHost, ReplaceCheckGivenUpCopiesNothing) {
    Clerk clerk(dlg);
    // No progress dialog may open: a Put that ran would fail the test.
    run([&](Dialog& d) {
        connect(d, host_);
        d.expand(kTreeHost, hostRoot_);
        d.select(kTreeHost, "slow.stall");
        openData(d);
        d.select(kTreeLocal, "a.txt ( 5 )");
        clerk.arm();
        d.click(kPut);
        expectCancelled(d, clerk, "Looking for /slow.stall/a.txt", "Put cancelled : /slow.stall/a.txt");
    });
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(fs::exists(hostPath("/slow.stall/a.txt")));
    EXPECT_FALSE(fs::exists(hostPath("/slow.stall/a.txt.part")));
}

// A transfer list run at a silent host: each of its waits (Connect, the
// folder chain of a Put, the listing of a Get folder) keeps the list
// answering and is given up through the "Waiting" window, which ends the
// whole run there: no later item is copied, and the item under way is logged
// as aborted, never as done.
class FtpListSilentHost : public FtpFixture {
protected:
    static constexpr int kRunPut = 3049, kRunGet = 3050, kSizeStatus = 3087, kListStatus = 3088;

    void SetUp() override {
        FtpFixture::SetUp();
        BrastowApp.WriteProfileString("", "FtpLog", "C:\\run.flg");
        fs::create_directories(hostPath("/slow.stall"));
        fs::create_directories(hostPath("/up"));
        writeFile(hostPath("/up/z.txt"), "zulu");
        writeFile(local("C:\\src\\a.txt"), "alpha");
        writeFile(local("C:\\src\\b.txt"), "bravo");
        list = std::make_unique<CDlgFtpList>(nullptr, &BrastowApp);
        list->ShowWindow(SW_SHOWNORMAL);
    }
    int height() const {
        RECT r{};
        GetWindowRect(list->m_hWnd, &r);
        return r.bottom - r.top;
    }
    std::vector<LogLine> log() const { return readLog(local("C:\\run.flg")); }

    std::unique_ptr<CDlgFtpList> list;
};

TEST_F(FtpListSilentHost, CancelInAWaitEndsTheRunThereAndNothingIsReportedDone) {
    SilentHost silent;
    const std::string mute = "127.0.0.1:" + std::to_string(silent.port());
    struct Case {
        const char* name;
        bool put, silentHost, logged;  // logged: the item under way leaves its "Transfer Aborted"
        DWORD fromType;
        std::string from, to;  // the first item, which waits for the host
        std::string what;      // the wait its window names
    };
    const std::vector<Case> cases = {
        {"connect", true, true, true, FTPITEM_FILE, "C:\\src\\a.txt", "/up/a.txt", "Connecting"},
        {"folder chain", true, false, true, FTPITEM_FILE, "C:\\src\\a.txt", "/slow.stall/deeper/a.txt",
         "Folders for /slow.stall/deeper/a.txt"},
        {"folder listing", false, false, false, FTPITEM_FOLDER, "/slow.stall", "C:\\in", "Listing /slow.stall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host that fell silent stays so: each case has a server of its own.
        server_ = startFtp(root_, "tester", "s3cret", "-");
        host_ = "127.0.0.1:" + std::to_string(server_->port());
        const std::string host = c.silentHost ? mute : host_;
        fs::remove(local("C:\\run.flg"));
        list->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // Clear Lists
        _DlgFtpItemTransfer first = item(host, c.fromType, c.from, c.fromType, c.to);
        first.bSubDirs = 1;
        // Sorted after the first; its host answers.
        if (c.put) {
            _DlgFtpItemTransfer next = item(host_, FTPITEM_FILE, "C:\\src\\b.txt", FTPITEM_FILE, "/up/b.txt");
            list->dlgftpitemAddPut(&first);
            list->dlgftpitemAddPut(&next);
        } else {
            _DlgFtpItemTransfer next = item(host_, FTPITEM_FILE, "/up/z.txt", FTPITEM_FILE, "C:\\in\\z.txt");
            list->dlgftpitemAddGet(&first);
            list->dlgftpitemAddGet(&next);
        }
        // The posted command: the status window's size button, which grows the dialog.
        const int before = height();
        HWND dialog = list->m_hWnd;
        Clerk clerk([dialog] { PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kSizeStatus, BN_CLICKED), 0); },
                    [&] { return height() > before; });
        clerk.arm(c.what);
        Dialog(list->m_hWnd).click(c.put ? kRunPut : kRunGet);

        EXPECT_EQ(clerk.waits, 1);
        EXPECT_GE(clerk.shownAfter, 1000);
        // The later waits follow a Connect, whose beats count too unless its own window came.
        if (c.what == "Connecting") {
            EXPECT_LE(clerk.shownAfter, 1000 + Clerk::kStep);
        }
        EXPECT_EQ(clerk.from, c.what);
        EXPECT_EQ(clerk.to, "ftp://" + host);
        EXPECT_TRUE(clerk.answered);
        // Well before libcurl's own 30 seconds: what is left of the item under
        // way gives up at once.
        EXPECT_LT(clerk.beatsAfterCancel * Clerk::kStep, 2000);
        EXPECT_EQ(shownWindow("Ftp : Waiting"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(list->m_hWnd));
        EXPECT_FALSE(list->running());
        const std::string status = Dialog(list->m_hWnd).text(kListStatus);
        EXPECT_NE(status.find("Run cancelled : " + c.what), std::string::npos) << status;
        const std::vector<LogLine> aborted = {{"Put", host, c.from, c.to, "Transfer Aborted"}};
        EXPECT_EQ(log(), c.logged ? aborted : std::vector<LogLine>{});
        EXPECT_FALSE(fs::exists(hostPath("/up/a.txt")));
        EXPECT_FALSE(fs::exists(hostPath("/slow.stall/deeper/a.txt")));
        EXPECT_FALSE(fs::exists(hostPath("/up/b.txt")));
        EXPECT_FALSE(fs::exists(local("C:\\in\\z.txt")));
        for (auto& b : desk.boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
        if (height() > before) list->SendMessage(WM_COMMAND, MAKEWPARAM(kSizeStatus, BN_CLICKED), 0);
        if (HasFailure()) break;
    }
}

}  // namespace
