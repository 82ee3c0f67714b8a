// The progress copy against a loopback FTP server: chunks, both directions,
// what a failure leaves behind, and stopping a copy with "Cancel Transfer".
#include <gtest/gtest.h>

#include <functional>

#include "brastow/dlgftpprogress.h"
#include "ftpfixture.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/files.h"
#include "platform/inet.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using ftptest::pattern;
using ftptest::readFile;
using ftptest::writeFile;

namespace {

constexpr int kBar = 3047;
constexpr int kCancelTransfer = 3052;
constexpr int kTransfer = 3051;

// Something done each time the copy advances its bar, as a user acting while
// the copy runs.
std::function<void(int step)> onStep;
WNDPROC barProc = nullptr;
int steps = 0;
LRESULT CALLBACK stepWatcher(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProc(barProc, hwnd, msg, wp, lp);
    if (msg == PBM_STEPIT) {
        ++steps;
        if (onStep) onStep(steps);
    }
    return r;
}
void watchSteps(HWND dialog, std::function<void(int)> action) {
    steps = 0;
    onStep = std::move(action);
    HWND bar = GetDlgItem(dialog, kBar);
    if (GetWindowLongPtr(bar, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&stepWatcher)) return;
    barProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&stepWatcher)));
}

class ProgressCopy : public ftptest::FtpFixture {
protected:
    void TearDown() override { onStep = nullptr; }
    std::unique_ptr<CDlgFtpProgress> quiet(const std::string& from, const std::string& to, DWORD size, BOOL get) {
        return std::make_unique<CDlgFtpProgress>(nullptr, nullptr, conn(), CString(from), CString(to), 2, size, get,
                                                 TRUE);
    }
    CFtpConnection* conn() { return ftp_ ? ftp_->m_FtpSess.m_pFtpConnection : nullptr; }
    void SetUp() override {
        FtpFixture::SetUp();
        ftp_ = connect();
        fs::create_directories(local("C:\\data"));
    }
    std::unique_ptr<CCorvaneFtp> ftp_;
};

int barUpper(HWND dialog) { return static_cast<int>(SendDlgItemMessage(dialog, kBar, PBM_GETRANGE, FALSE, 0)); }

TEST_F(ProgressCopy, ChunkAndBarFollowTheKnownSize) {
    struct {
        DWORD size;
        DWORD chunk;
        int range;
    } cases[] = {{0, 10, 1},        {1000, 1010, 1},    {65534, 65544, 1},
                 {65535, 65535, 1}, {131070, 65535, 2}, {131071, 65535, 3}};
    auto dlg = quiet("C:\\data\\a", "/a", 0, FALSE);
    testsupport::Dialog d(dlg->m_hWnd);
    ASSERT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Ftp : C:\\data\\a");
    // The quiet window offers only "Cancel Transfer".
    EXPECT_TRUE(d.visible(kCancelTransfer));
    EXPECT_TRUE(d.enabled(kCancelTransfer));
    EXPECT_FALSE(d.enabled(kTransfer));
    EXPECT_FALSE(d.enabled(IDCANCEL));
    for (auto& c : cases) {
        dlg->TransferInit(conn(), "C:\\data\\a", "/a", 2, c.size, FALSE, TRUE);
        dlg->TransferSetup();
        EXPECT_EQ(dlg->m_nChunk, c.chunk) << c.size;
        EXPECT_EQ(barUpper(dlg->m_hWnd), c.range) << c.size;
        EXPECT_NE(dlg->m_pBuffer, nullptr);
    }
}

TEST_F(ProgressCopy, AFileGoesUpAndBackByteForByteWithOneWindow) {
    const std::string content = pattern(300 * 1024);
    writeFile(local("C:\\data\\big.bin"), content);
    auto dlg = quiet("C:\\data\\big.bin", "/big.bin", static_cast<DWORD>(content.size()), FALSE);
    watchSteps(dlg->m_hWnd, nullptr);
    dlg->RunPut();
    EXPECT_TRUE(dlg->m_bCompleted) << dlg->m_cError.str();
    EXPECT_EQ(dlg->m_cError, "");
    EXPECT_EQ(readFile(hostPath("/big.bin")), content);
    EXPECT_FALSE(fs::exists(hostPath("/big.bin.part")));
    EXPECT_EQ(steps, 5);                 // 307200 bytes in chunks of 65535
    EXPECT_EQ(dlg->m_pBuffer, nullptr);  // a quiet copy frees its buffer, the window stays
    EXPECT_TRUE(testsupport::Dialog(dlg->m_hWnd).shown());

    // The same window brings it back; an empty file comes as an empty file.
    dlg->TransferInit(conn(), "/big.bin", "C:\\data\\back.bin", 2, static_cast<DWORD>(content.size()), TRUE, TRUE);
    dlg->m_cError.Empty();
    dlg->TransferSetup();
    dlg->RunGet();
    EXPECT_TRUE(dlg->m_bCompleted) << dlg->m_cError.str();
    EXPECT_EQ(readFile(local("C:\\data\\back.bin")), content);

    writeFile(hostPath("/empty.txt"), "");
    dlg->TransferInit(conn(), "/empty.txt", "C:\\data\\empty.txt", 2, 0, TRUE, TRUE);
    dlg->TransferSetup();
    dlg->RunGet();
    EXPECT_TRUE(dlg->m_bCompleted);
    EXPECT_TRUE(fs::exists(local("C:\\data\\empty.txt")));
    EXPECT_EQ(fs::file_size(local("C:\\data\\empty.txt")), 0u);
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(ProgressCopy, ASizeKnownTooSmallStillCopiesTheWholeSource) {
    const std::string content = pattern(5000);
    writeFile(local("C:\\data\\grown.txt"), content);
    auto dlg = quiet("C:\\data\\grown.txt", "/grown.txt", 100, FALSE);
    dlg->RunPut();
    EXPECT_TRUE(dlg->m_bCompleted);
    EXPECT_EQ(readFile(hostPath("/grown.txt")), content);
}

TEST_F(ProgressCopy, APutWithoutItsSourceLeavesTheHostFileAsItWas) {
    writeFile(hostPath("/keep.txt"), "precious");
    auto dlg = quiet("C:\\data\\missing.txt", "/keep.txt", 10, FALSE);
    dlg->RunPut();
    EXPECT_FALSE(dlg->m_bCompleted);
    EXPECT_EQ(readFile(hostPath("/keep.txt")), "precious");
    EXPECT_NE(dlg->m_cError.str().find("Cannot open/create C:\\data\\missing.txt"), std::string::npos)
        << dlg->m_cError.str();
    EXPECT_TRUE(desk.boxes().empty());  // quiet: the text is for the log only

    // A host file that is not there is no copy either; nothing is made locally.
    dlg->TransferInit(conn(), "/absent.txt", "C:\\data\\absent.txt", 2, 10, TRUE, TRUE);
    dlg->m_cError.Empty();
    dlg->TransferSetup();
    dlg->RunGet();
    EXPECT_FALSE(dlg->m_bCompleted);
    EXPECT_NE(dlg->m_cError.str().find("Cannot open/create /absent.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(local("C:\\data\\absent.txt")));
}

TEST_F(ProgressCopy, NoConnectionOrNoPathEndsAtOnceWithoutAMessage) {
    auto dlg = std::make_unique<CDlgFtpProgress>(nullptr, nullptr, nullptr, CString("C:\\data\\a"), CString("/a"), 2, 1,
                                                 FALSE, TRUE);
    dlg->RunPut();
    EXPECT_FALSE(dlg->m_bCompleted);
    EXPECT_EQ(dlg->m_cError, "");
    EXPECT_EQ(testsupport::Dialog(dlg->m_hWnd).text(3048), "Ftp Transfer Completed");
}

TEST_F(ProgressCopy, AClickOnCancelTransferStopsAfterTheChunkAndTheNextCopyStillRuns) {
    const std::string content = pattern(4 * 65535);
    writeFile(local("C:\\data\\four.bin"), content);
    auto dlg = quiet("C:\\data\\four.bin", "/four.bin", static_cast<DWORD>(content.size()), FALSE);
    HWND cancel = GetDlgItem(dlg->m_hWnd, kCancelTransfer);
    POINT middle = testsupport::itemCenter(cancel, -1);

    // The pointer passing over the button stops nothing.
    watchSteps(dlg->m_hWnd, [&](int step) {
        if (step == 1) plat::ui::input::mouseMove(cancel, middle);
    });
    dlg->RunPut();
    EXPECT_TRUE(dlg->m_bCompleted);
    EXPECT_EQ(readFile(hostPath("/four.bin")), content);

    // A click does, after the chunk in hand.
    dlg->TransferInit(conn(), "C:\\data\\four.bin", "/four-b.bin", 2, static_cast<DWORD>(content.size()), FALSE, TRUE);
    dlg->m_cError.Empty();
    dlg->TransferSetup();
    watchSteps(dlg->m_hWnd, [&](int step) {
        if (step == 1) plat::ui::input::click(cancel, middle);
    });
    dlg->RunPut();
    EXPECT_FALSE(dlg->m_bCompleted);
    EXPECT_EQ(steps, 1);
    // The part written is gone: nothing on the host under the name.
    EXPECT_FALSE(fs::exists(hostPath("/four-b.bin")));
    EXPECT_FALSE(fs::exists(hostPath("/four-b.bin.part")));

    // The click, handled before the next copy of the run, closes the window
    // but does not fail that copy: it gets a buffer of its own.
    onStep = nullptr;
    dlg->TransferInit(conn(), "C:\\data\\four.bin", "/four-c.bin", 2, static_cast<DWORD>(content.size()), FALSE, TRUE);
    dlg->m_cError.Empty();
    dlg->TransferSetup();
    dlg->RunPut();
    EXPECT_TRUE(dlg->m_bCompleted) << dlg->m_cError.str();
    EXPECT_EQ(readFile(hostPath("/four-c.bin")), content);
}

TEST_F(ProgressCopy, ABrokenGetLeavesNoHalfFileAndAnOlderFileAsItWasEveryTime) {
    writeFile(hostPath("/half.drop"), pattern(300000));
    writeFile(hostPath("/gone.reset"), pattern(300000));
    writeFile(hostPath("/whole.bin"), "the new one");
    writeFile(local("C:\\data\\kept.bin"), "older");
    struct {
        const char* from;
        const char* told;
    } sources[] = {{"/half.drop", "The host ended the transfer after 150000 of 300000 bytes."},
                   // Reset before a byte was read: still a broken transfer, in
                   // the words of what ended it (the lost connection, or the
                   // host's 426 when it came first).
                   {"/gone.reset", "\n\nTerminating transfer\n\n"}};
    struct {
        const char* to;
        const char* before;  // what is there before the copy and stays
    } targets[] = {{"C:\\data\\new.bin", nullptr}, {"C:\\data\\kept.bin", "older"}};
    auto dlg = quiet("/half.drop", targets[0].to, 300000, TRUE);
    // Again and again: a broken transfer is told as broken every time, never
    // as a file that could not be opened.
    for (int round = 0; round < 15; ++round) {
        for (auto& from : sources) {
            for (auto& c : targets) {
                dlg->TransferInit(conn(), from.from, c.to, 2, 300000, TRUE, TRUE);
                dlg->m_cError.Empty();
                dlg->TransferSetup();
                dlg->RunGet();
                const std::string error = dlg->m_cError.str();
                EXPECT_FALSE(dlg->m_bCompleted);
                EXPECT_NE(error.find(from.told), std::string::npos) << round << " " << error;
                EXPECT_EQ(error.find("Cannot open/create"), std::string::npos) << round << " " << error;
                if (c.before)
                    EXPECT_EQ(readFile(local(c.to)), c.before);
                else
                    EXPECT_FALSE(fs::exists(local(c.to)));
                EXPECT_FALSE(fs::exists(local(c.to) + ".part"));
            }
        }
    }
    // A whole copy takes the older file's place.
    dlg->TransferInit(conn(), "/whole.bin", "C:\\data\\kept.bin", 2, 11, TRUE, TRUE);
    dlg->m_cError.Empty();
    dlg->TransferSetup();
    dlg->RunGet();
    EXPECT_TRUE(dlg->m_bCompleted) << dlg->m_cError.str();
    EXPECT_EQ(readFile(local("C:\\data\\kept.bin")), "the new one");
    EXPECT_FALSE(fs::exists(local("C:\\data\\kept.bin") + ".part"));
}

TEST_F(ProgressCopy, APutTheHostBreaksOffLeavesNothingUnderTheTargetsNameAndAnOlderFileAsItWas) {
    const std::string content = pattern(4 * 65535);
    writeFile(local("C:\\data\\four.bin"), content);
    writeFile(hostPath("/kept.drop"), "older");
    // The host takes 64 KiB of files named *.drop, then fails the upload.
    for (const char* to : {"/new.drop", "/kept.drop"}) {
        auto dlg = quiet("C:\\data\\four.bin", to, static_cast<DWORD>(content.size()), FALSE);
        dlg->RunPut();
        EXPECT_FALSE(dlg->m_bCompleted) << to;
        EXPECT_NE(dlg->m_cError, "") << to;
        EXPECT_EQ(dlg->m_cError.str().find("Cannot open/create"), std::string::npos) << dlg->m_cError.str();
        EXPECT_FALSE(fs::exists(hostPath(std::string(to) + ".part"))) << to;
    }
    EXPECT_FALSE(fs::exists(hostPath("/new.drop")));
    EXPECT_EQ(readFile(hostPath("/kept.drop")), "older");
}

TEST_F(ProgressCopy, DoneWhileTheHostIsSilentStopsTheCopyAndLeavesTheOlderFile) {
    // The host falls silent mid-file, or once every byte has come, before
    // its last answer.
    for (const char* from : {"/slow.stall", "/quiet.mute"}) {
        SCOPED_TRACE(from);
        server_ = ftptest::startFtp(root_, "tester", "s3cret");
        url_ = "ftp://127.0.0.1:" + std::to_string(server_->port());
        ftp_ = connect();
        desk.clearBoxes();
        writeFile(hostPath(from), pattern(4 * 65535));
        writeFile(local("C:\\data\\slow.bin"), "older");
        // The clerk clicks Done once the host has fallen silent: the window
        // must still answer for the click to be heard.
        HWND done = nullptr;
        plat::inet::setWaitHook([&] {
            if (done && fs::exists(hostPath(std::string(from) + ".stalled"))) {
                plat::ui::input::click(done, testsupport::itemCenter(done, -1));
                done = nullptr;
            }
            return true;
        });
        desk.onModal(1009, [&](testsupport::Dialog& d) {
            done = GetDlgItem(d.hwnd(), IDCANCEL);
            d.click(kTransfer);
        });
        CDlgFtpProgress dlg(nullptr, nullptr, conn(), from, "C:\\data\\slow.bin", 2, 4 * 65535, TRUE, FALSE);
        dlg.DoModal();
        plat::inet::setWaitHook(nullptr);
        EXPECT_EQ(done, nullptr);  // clicked while the host was silent
        EXPECT_FALSE(dlg.m_bCompleted);
        EXPECT_EQ(dlg.m_cError, "");  // stopped by the user: nothing went wrong
        EXPECT_TRUE(desk.boxes().empty());
        EXPECT_EQ(readFile(local("C:\\data\\slow.bin")), "older");
        EXPECT_FALSE(fs::exists(local("C:\\data\\slow.bin") + ".part"));
        ftp_.reset();
    }
}

// "Cancel Transfer" of a quiet Put (a list run's copy) while the host is
// silent, mid-file or after the last byte before its last answer: the copy
// stops at that beat, as stopped by the user, and leaves nothing on the host.
TEST_F(ProgressCopy, CancelTransferWhileTheHostIsSilentStopsAQuietPut) {
    const std::string content = pattern(4 * 65535);
    writeFile(local("C:\\data\\four.bin"), content);
    for (const char* to : {"/slow.stall", "/quiet.mute"}) {
        SCOPED_TRACE(to);
        server_ = ftptest::startFtp(root_, "tester", "s3cret");
        url_ = "ftp://127.0.0.1:" + std::to_string(server_->port());
        ftp_ = connect();
        auto dlg = quiet("C:\\data\\four.bin", to, static_cast<DWORD>(content.size()), FALSE);
        HWND cancel = GetDlgItem(dlg->m_hWnd, kCancelTransfer);
        int64_t clickedAt = -1;
        plat::inet::setWaitHook([&] {
            if (clickedAt < 0 && fs::exists(hostPath(std::string(to) + ".part.stalled"))) {
                plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
                clickedAt = plat::clock::nowMillis();
            } else if (clickedAt >= 0) {
                plat::clock::advance(1000);  // the part's clearing away, bounded by the clock
            }
            return true;
        });
        dlg->RunPut();
        plat::inet::setWaitHook(nullptr);
        ASSERT_GE(clickedAt, 0);
        EXPECT_FALSE(dlg->m_bCompleted);
        EXPECT_EQ(dlg->m_cError, "");
        EXPECT_LE(plat::clock::nowMillis() - clickedAt, 5000 + 1000);
        EXPECT_FALSE(fs::exists(hostPath(to)));
        EXPECT_TRUE(desk.boxes().empty());
        dlg.reset();
        ftp_.reset();
    }
}

// A Put whose host fell silent: clearing its part away keeps the window
// answering, lasts five seconds of the platform's clock at most or until the
// clerk presses Done, and leaves what the clerk was told of the Put as it was.
TEST_F(ProgressCopy, ClearingAwayAPutToASilentHostIsBoundedAnswersAndStopsOnDone) {
    const std::string content = pattern(4 * 65535);
    writeFile(local("C:\\data\\four.bin"), content);
    constexpr int64_t kStep = 1000;
    struct {
        const char* to;
        bool failed;        // the host failed the upload, then fell silent; else it fell silent
        bool doneClearing;  // Done pressed at the clearing's first beat
    } cases[] = {{"/lost.dead", true, false},
                 {"/lost.dead", true, true},
                 {"/slow.stall", false, false},   // mid-file
                 {"/quiet.mute", false, false}};  // after the last byte, before its last answer
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.doneClearing ? " Done" : ""));
        server_ = ftptest::startFtp(root_, "tester", "s3cret");
        url_ = "ftp://127.0.0.1:" + std::to_string(server_->port());
        ftp_ = connect();
        desk.clearBoxes();
        HWND window = nullptr;
        bool stopped = false;       // the clerk pressed Done mid-file
        int64_t clearingFrom = -1;  // the platform's clock when the clearing began
        int clearingBeats = 0;
        bool answered = false;
        auto press = [&](int id) {
            HWND button = GetDlgItem(window, id);
            plat::ui::input::click(button, testsupport::itemCenter(button, -1));
        };
        plat::inet::setWaitHook([&] {
            if (clearingFrom < 0) {
                if (c.failed && !desk.boxes().empty()) clearingFrom = plat::clock::nowMillis();
                if (!c.failed && !stopped && fs::exists(hostPath(std::string(c.to) + ".part.stalled"))) {
                    press(IDCANCEL);
                    stopped = true;
                    clearingFrom = plat::clock::nowMillis();
                    return true;
                }
            }
            if (clearingFrom < 0) return true;
            if (++clearingBeats == 1) {
                PostMessage(GetDlgItem(window, 3045), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("answered"));
                if (c.doneClearing) press(IDCANCEL);
            } else if (testsupport::Dialog(window).text(3045) == "answered") {
                answered = true;
            }
            plat::clock::advance(kStep);
            return true;
        });
        desk.onModal(1009, [&](testsupport::Dialog& d) {
            window = d.hwnd();
            d.click(kTransfer);
        });
        CDlgFtpProgress dlg(nullptr, nullptr, conn(), "C:\\data\\four.bin", c.to, 2, 4 * 65535, FALSE, FALSE);
        dlg.DoModal();
        plat::inet::setWaitHook(nullptr);
        const int64_t clearing = plat::clock::nowMillis() - clearingFrom;

        EXPECT_FALSE(dlg.m_bCompleted);
        ASSERT_GE(clearingFrom, 0);
        if (c.doneClearing) {
            EXPECT_EQ(clearingBeats, 1);
        } else {
            EXPECT_GE(clearing, 5000);
            EXPECT_LE(clearing, 5000 + kStep);
            EXPECT_TRUE(answered);
        }
        if (c.failed) {
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Transfer terminating");
            EXPECT_EQ(desk.boxes()[0].text, dlg.m_cError.str());
            EXPECT_EQ(dlg.m_cError.str().find("cancelled"), std::string::npos) << dlg.m_cError.str();
        } else {
            EXPECT_TRUE(desk.boxes().empty());
            EXPECT_EQ(dlg.m_cError, "");
        }
        EXPECT_FALSE(fs::exists(hostPath(c.to)));
        ftp_.reset();
    }
}

TEST_F(ProgressCopy, InteractiveCopyRunsOnTransferAndClosesItself) {
    writeFile(hostPath("/in.txt"), "from the host");
    bool cancelHidden = false;
    desk.onModal(1009, [&](testsupport::Dialog& d) {
        cancelHidden = !d.visible(kCancelTransfer);
        d.click(kTransfer);
    });
    CDlgFtpProgress dlg(nullptr, nullptr, conn(), "/in.txt", "C:\\data\\in.txt", 2, 13, TRUE, FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelHidden);
    EXPECT_TRUE(dlg.m_bCompleted);
    EXPECT_EQ(readFile(local("C:\\data\\in.txt")), "from the host");
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(ProgressCopy, InteractiveDoneBeforeTransferCopiesNothing) {
    writeFile(hostPath("/in.txt"), "x");
    desk.onModal(1009, [](testsupport::Dialog& d) { d.click(IDCANCEL); });
    CDlgFtpProgress dlg(nullptr, nullptr, conn(), "/in.txt", "C:\\data\\in.txt", 2, 1, TRUE, FALSE);
    dlg.DoModal();
    EXPECT_FALSE(dlg.m_bCompleted);
    EXPECT_EQ(dlg.m_cError, "");
    EXPECT_FALSE(fs::exists(local("C:\\data\\in.txt")));
}

TEST_F(ProgressCopy, InteractiveGetIntoALockedFileSaysSoAndLeavesItAlone) {
    writeFile(hostPath("/in.txt"), "new");
    writeFile(local("C:\\data\\locked.txt"), "old");
    CFile holder;
    ASSERT_TRUE(holder.Open("C:\\data\\locked.txt", CFile::modeRead | CFile::shareExclusive));
    desk.onModal(1009, [](testsupport::Dialog& d) { d.click(kTransfer); });
    CDlgFtpProgress dlg(nullptr, nullptr, conn(), "/in.txt", "C:\\data\\locked.txt", 2, 3, TRUE, FALSE);
    dlg.DoModal();
    holder.Close();
    EXPECT_FALSE(dlg.m_bCompleted);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Can't transfer");
    EXPECT_NE(desk.boxes()[0].text.find("Cannot open/create C:\\data\\locked.txt"), std::string::npos);
    EXPECT_EQ(readFile(local("C:\\data\\locked.txt")), "old");
}

}  // namespace
