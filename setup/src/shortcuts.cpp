// The desktop launchers: freedesktop ".desktop" files, one that starts the
// installed program and one that opens its help file. They go to the user's
// desktop folder, else to the user's applications folder.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/paths.h"
#include "setup/setup.h"

namespace setup {

namespace {
namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

struct LauncherFolder {
    std::string path;
    bool make;  // the applications folder is made when missing; a desktop is not
};

// The folders tried in order; a row needs both of its launchers written.
std::vector<LauncherFolder> launcherFolders() {
    std::vector<LauncherFolder> out;
    std::string home = env("HOME");
    std::string desktop = env("XDG_DESKTOP_DIR");
    if (desktop.empty() && !home.empty()) desktop = home + "/Desktop";
    if (!desktop.empty()) out.push_back({desktop, false});
    std::string data = env("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    if (!data.empty()) out.push_back({data + "/applications", true});
    return out;
}

// One argument of an Exec line, quoted where the launcher format needs it.
std::string execArgument(const std::string& arg) {
    bool plain = !arg.empty();
    for (char c : arg)
        if (!(std::isalnum(static_cast<unsigned char>(c)) ||
              std::string_view("/._-+,:=@").find(c) != std::string::npos))
            plain = false;
    if (plain) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    // The file format's own escape: a backslash is written doubled.
    std::string escaped;
    for (char c : out) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// What the help launcher runs on the page ($1): xdg-open (package xdg-utils)
// opens it; without xdg-open it says where the page is, in a desktop
// notification or a message window when one can be shown, else on the
// error output. One line: a launcher's Exec value cannot hold a line break
// (nor a "%", a field code there).
constexpr const char* kHelpOpener =
    "if command -v xdg-open >/dev/null 2>&1; then exec xdg-open \"$1\"; fi; "
    "m=\"The Vantorel help page is $1 - open it in a web browser. "
    "The help launcher opens it with xdg-open, of the Debian package xdg-utils, which is not installed.\"; "
    "if command -v notify-send >/dev/null 2>&1; then exec notify-send \"Vantorel Help\" \"$m\"; fi; "
    "if command -v xmessage >/dev/null 2>&1; then exec xmessage \"$m\"; fi; "
    "echo \"$m\" >&2; exit 1";

// Keys of a launcher's [Desktop Entry] group.
std::map<std::string, std::string> readLauncher(const std::string& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        size_t eq = line.find('=');
        if (inEntry && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}
}  // namespace

HRESULT CMainFrame::CreateShortcutProgram(const std::string& command, const std::string& link,
                                          const std::string& description, const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::path(link).parent_path(), ec)) return E_FAIL;
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=" +
        description +
        "\n"
        "Comment=" +
        description +
        "\n"
        "Exec=" +
        command +
        "\n"
        "Path=" +
        folder +
        "\n"
        "Terminal=false\n";
    {
        std::ofstream out(link, std::ios::binary | std::ios::trunc);
        if (!out) return E_FAIL;
        out << text;
        out.flush();
        if (!out) return E_FAIL;
    }
    // Desktops start only launchers that are executable.
    ::chmod(link.c_str(), 0755);
    return S_OK;
}

HRESULT CMainFrame::ResolveShortcut(HWND, const std::string& link) {
    auto keys = readLauncher(link);
    if (keys["Type"] != "Application" || keys["Exec"].empty() || keys["Path"].empty() || keys["Name"].empty())
        return E_FAIL;
    return S_OK;
}

HRESULT CMainFrame::CreateDesktopShortcuts(HWND dlg, const char*, const char* root) {
    std::string base = std::string(root ? root : "") + kProgramFolder;
    std::string programWin = base + "\\" + kProgramName;
    std::string program = plat::paths::toLinux(programWin);
    std::string help = plat::paths::toLinux(base + "\\" + kHelpName);
    std::string folder = plat::paths::toLinux(base);
    std::string description = m_bClient ? "Vantorel Client" : "Vantorel";
    std::string programCommand = execArgument(program) + (m_bClient ? " -RO1" : " -RO0");
    std::string helpCommand = "sh -c " + execArgument(kHelpOpener) + " sh " + execArgument(help);
    std::string programLink = m_bClient ? "VantorelClient.desktop" : "Vantorel40.desktop";
    std::string helpLink = "Vantorel40Help.desktop";

    HRESULT rc = E_FAIL;
    if (!program.empty() && !folder.empty()) {
        for (const auto& [dir, make] : launcherFolders()) {
            std::error_code ec;
            if (make) fs::create_directories(dir, ec);
            rc = CreateShortcutProgram(programCommand, dir + "/" + programLink, description, folder);
            if (rc == S_OK) rc = CreateShortcutProgram(helpCommand, dir + "/" + helpLink, description, folder);
            if (rc == S_OK) {
                ResolveShortcut(dlg, dir + "/" + programLink);
                ResolveShortcut(dlg, dir + "/" + helpLink);
                return S_OK;
            }
        }
    }
    std::string text =
        "Desktop Icon setup failed !\n\n"
        "From Windows Exporer, select the " +
        std::string("Kestrane40") +
        "EXE\n"
        "file from the location it was installed :\n\n" +
        programWin +
        "\n\n"
        "with the right mouse button down, then\n"
        "drag to the DeskTop and release the\n"
        "right mouse button.\n\n"
        "When asked, select 'Create Shortcut'.\n\n"
        "Vantorel 4.0 may be started from the new\n"
        "DeskTop Vantorel( " +
        std::string("Kestrane40") + " ) icon.\n\n";
    MessageBox(text.c_str(), "Vantorel 4.0 Icon failed !", MB_OK);
    return rc;
}

}  // namespace setup
