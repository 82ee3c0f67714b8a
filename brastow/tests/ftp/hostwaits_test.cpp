// The FTP dialog's own waits for a host that falls silent (Connect, a
// folder's listing, the replace check before a Put): the dialog keeps
// answering, after a second of the platform's clock a "Waiting" window
// offers Cancel, and Cancel ends the wait at once and leaves the dialog
// usable, saying so in its status line.
#include <gtest/gtest.h>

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
// platform's clock on by kStep; the first beat posts a command to the FTP
// dialog (its Transfer List button), which the dialog answers while it
// waits; once the "Waiting" window shows, its Cancel is clicked at its point.
class Clerk {
public:
    static constexpr int64_t kStep = 250;

    explicit Clerk(CDlgFtp*& dialog) : m_dialog(dialog) {
        plat::inet::setWaitHook([this] {
            beat();
            return true;
        });
    }
    ~Clerk() { plat::inet::setWaitHook(nullptr); }

    void arm() {
        m_armed = true;
        m_began = -1;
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
                PostMessage(m_dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(kTransferList, BN_CLICKED), 0);
                m_posted = true;
            }
        } else {
            ++beatsAfterCancel;
        }
        if (m_dialog->m_pTransferList && IsWindowVisible(m_dialog->m_pTransferList->m_hWnd)) answered = true;
        plat::clock::advance(kStep);
        HWND window = shownWindow("Ftp : Waiting");
        if (!window) return;
        ++waits;
        shownAfter = plat::clock::nowMillis() - m_began;
        from = textOf(window, kWaitFrom);
        to = textOf(window, kWaitTo);
        HWND cancel = GetDlgItem(window, kWaitCancel);
        plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
        m_armed = false;
        beatsAfterCancel = 0;
    }

    CDlgFtp*& m_dialog;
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

}  // namespace
