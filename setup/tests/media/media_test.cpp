// A client media laid out by scripts/make-media from this build, installed
// headless from drive E: onto drive C: (boxes scripted), then the launcher's
// command run as a person's desktop would, with --smoke: the installed
// kestrane40 comes up read-only on the installed database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/odbcsandbox.h"
#include "../support/setuptest.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "setup/setup.h"
#include "testsupport/desktop.h"

namespace fs = std::filesystem;
using namespace setuptest;
using testsupport::Dialog;

namespace {
// The launcher's value of `key`.
std::string launcherValue(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}
}  // namespace

TEST(Media, AClientMediaInstallsAndItsLauncherStartsTheProgramReadOnly) {
    ASSERT_EQ(fs::path(resetOdbcSandbox()), fs::path(odbcSandbox));
    std::string media = testsupport::tempDir() + "/media";
    std::string make = std::string(KESTRANE_SOURCE_DIR) + "/scripts/make-media --client " + KESTRANE_BUILD_DIR +
                       " " + media + " > " + testsupport::tempDir() + "/make-media.log 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << readFile(testsupport::tempDir() + "/make-media.log");
    std::string desktop = driveFolder("Desktop");
    setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    writeDrives("E=cdrom," + media + "\n");
    plat::drives::setFreeBytes('C', 500 * kMB);
    BrastowApp.writeProfileString("Company Name", "Kestrane Irrigation");

    testsupport::TestDesktop desk;
    setup::CMainFrame* frame = setup::start(media + "/kestraneSetup/Fendlow40");
    ASSERT_NE(frame, nullptr);
    desk.pump();
    EXPECT_TRUE(frame->m_bClient);
    std::vector<std::string> lines;
    desk.onModal(setup::kQuickHelpTemplate, [&](Dialog& g) {
        desk.answer(IDYES);  // Continue to Setup ?
        g.click(setup::guide::Close);
        lines = g.items(setup::guide::Lines);
        g.click(setup::guide::Cancel);
    });
    desk.dialog(frame->m_hDlgSettings).click(setup::ctl::Setup);
    ASSERT_EQ(desk.boxes().back().caption, "Setup Success !") << ::testing::PrintToString(lines);
    frame->DestroyWindow();
    desk.pump();

    std::string launcher = readFile(desktop + "/VantorelClient.desktop");
    std::string command = launcherValue(launcher, "Exec"), folder = launcherValue(launcher, "Path");
    ASSERT_EQ(command, plat::paths::toLinux("C:\\Kestrane40\\kestrane40") + " -RO1") << launcher;
    ASSERT_TRUE(fs::is_directory(folder));
    BrastowApp.writeProfileString("mfcLabelRO", "0");
    std::string log = testsupport::tempDir() + "/kestrane40.log";
    std::string run = "cd '" + folder + "' && QT_QPA_PLATFORM=offscreen " + command + " --smoke > " + log + " 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << readFile(log);
    EXPECT_NE(readFile(log).find("up on Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;"), std::string::npos)
        << readFile(log);
    EXPECT_EQ(profile("mfcLabelRO"), "1");
}
