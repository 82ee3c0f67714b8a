// A client media laid out by scripts/make-media from this build, installed
// headless from drive E: onto drive C: (boxes scripted), then the launcher's
// command run as a person's desktop would, with --smoke: the installed
// kestrane40 comes up read-only on the installed database, on the libraries
// installed beside it (not on this build's, so the copy runs on any machine).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "support/odbcsandbox.h"
#include "support/setuptest.h"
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

// A launcher's Exec value as the command line a desktop runs through the
// shell: the file format's escapes undone (its quoting is the shell's).
std::string execCommand(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Where the dynamic loader finds each library `program` needs: name to path.
std::map<std::string, std::string> loadedFrom(const std::string& program) {
    std::string out = testsupport::tempDir() + "/ldd.txt";
    EXPECT_EQ(std::system(("ldd '" + program + "' > " + out + " 2>&1").c_str()), 0) << readFile(out);
    std::map<std::string, std::string> found;
    std::istringstream lines(readFile(out));
    for (std::string name, arrow, path; lines >> name >> arrow;) {
        if (arrow != "=>") {
            lines.ignore(4096, '\n');
            continue;
        }
        lines >> path;
        found[name] = path;
        lines.ignore(4096, '\n');
    }
    return found;
}

// `program` runs on the project's libraries in `folder`, none from this build.
void expectLibrariesFrom(const std::string& program, const std::string& folder, const std::set<std::string>& shipped) {
    SCOPED_TRACE(program);
    auto loaded = loadedFrom(program);
    ASSERT_TRUE(loaded.contains("libplatform.so")) << ::testing::PrintToString(loaded);
    for (const auto& [name, path] : loaded) {
        EXPECT_EQ(path.find(KESTRANE_BUILD_DIR), std::string::npos) << name << " => " << path;
        if (shipped.contains(name)) {
            EXPECT_EQ(fs::weakly_canonical(path), fs::weakly_canonical(fs::path(folder) / name));
        }
    }
}
}  // namespace

TEST(Media, AClientMediaInstallsAndItsLauncherStartsTheProgramReadOnlyOnItsOwnLibraries) {
    ASSERT_EQ(fs::path(resetOdbcSandbox()), fs::path(odbcSandbox));
    std::string media = testsupport::tempDir() + "/media";
    std::string make = std::string(KESTRANE_SOURCE_DIR) + "/scripts/make-media --client " + KESTRANE_BUILD_DIR + " " +
                       media + " > " + testsupport::tempDir() + "/make-media.log 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << readFile(testsupport::tempDir() + "/make-media.log");
    std::string desktop = driveFolder("Desktop");
    setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    writeDrives("E=cdrom," + media + "\n");
    plat::drives::setFreeBytes('C', 500 * kMB);
    BrastowApp.writeProfileString("Company Name", "Kestrane Irrigation");

    testsupport::TestDesktop desk;
    setup::CMainFrame* frame = setup::start(media + "/kestraneSetup/Fendlow40");
    ASSERT_NE(frame, nullptr);
    const HWND window = frame->m_hWnd;  // a closed frame has deleted itself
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
    DestroyWindow(window);
    desk.pump();

    std::string launcher = readFile(desktop + "/VantorelClient.desktop");
    std::string command = launcherValue(launcher, "Exec"), folder = launcherValue(launcher, "Path");
    ASSERT_EQ(command, plat::paths::toLinux("C:\\Kestrane40\\kestrane40") + " -RO1") << launcher;
    ASSERT_TRUE(fs::is_directory(folder));

    // The project's libraries, each from the folder it was installed or laid out in.
    std::set<std::string> shipped;
    std::istringstream names(readFile(media + "/kestraneShip/Setup.txt"));
    for (std::string name; std::getline(names, name);)
        if (name.ends_with(".so")) shipped.insert(name);
    expectLibrariesFrom(folder + "/kestrane40", folder, shipped);
    expectLibrariesFrom(media + "/kestraneSetup/Fendlow40", media + "/kestraneShip", shipped);

    // The help launcher opens the help page the install copied with
    // xdg-open; without xdg-open it says where the page is.
    const std::string pagePath = folder + "/Kestrane40.html";
    const std::string help = execCommand(launcherValue(readFile(desktop + "/Vantorel40Help.desktop"), "Exec"));
    const std::string bin = testsupport::tempDir() + "/bin";
    fs::create_directories(bin);
    fs::create_symlink("/bin/sh", bin + "/sh");
    const std::string said = testsupport::tempDir() + "/help.txt";
    const std::string noOpener = "PATH='" + bin + "' " + help + " > '" + said + "' 2>&1";
    EXPECT_NE(std::system(noOpener.c_str()), 0);
    const std::string told = readFile(said);
    EXPECT_NE(told.find("The Vantorel help page is " + pagePath + " - open it in a web browser."), std::string::npos)
        << told << " from " << help;
    EXPECT_NE(told.find("xdg-utils"), std::string::npos) << told;
    writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$*\" > '" + said + "'\n");
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string opener = "PATH='" + bin + "' " + help;
    EXPECT_EQ(std::system(opener.c_str()), 0) << help;
    EXPECT_EQ(readFile(said), pagePath);

    // The page speaks of what an installed workstation has: no build, no
    // scripts and no developers' pages.
    std::string page = readFile(pagePath);
    EXPECT_NE(page.find("<h2>Using it</h2>"), std::string::npos) << page.substr(0, 500);
    EXPECT_EQ(page.find("<h2>Commands</h2>"), std::string::npos);
    for (const char* absent : {"build/", "scripts/", "docs/"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    EXPECT_NE(page.find("kestraneSetup"), std::string::npos);
    BrastowApp.writeProfileString("mfcLabelRO", "0");
    std::string log = testsupport::tempDir() + "/kestrane40.log";
    std::string run = "cd '" + folder + "' && QT_QPA_PLATFORM=offscreen " + command + " --smoke > " + log + " 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << readFile(log);
    EXPECT_NE(readFile(log).find("up on Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;"), std::string::npos)
        << readFile(log);
    EXPECT_EQ(profile("mfcLabelRO"), "1");
}
