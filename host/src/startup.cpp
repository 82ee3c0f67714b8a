/*
 * Brings the program from its command line to a visible main window with the first book open. The
 * order in start matters: the read-only flag is stored before it is read back, the database is
 * looked for before the program folder is entered, and connections are set read-only before a book
 * is made. A missing database or a failed install of report files does not stop the start; a
 * window that cannot be made does, and gives null.
 */
#include "host/startup.h"

#include <filesystem>
#include <system_error>

#include "brastow/brastowapp.h"
#include "host/mainframe.h"
#include "kdb/register.h"
#include "platform/dbconnection.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/textmetrics.h"
#include "platform/ui.h"
#include "quillard/reportfiles.h"

namespace host {

namespace {
namespace fs = std::filesystem;

bool isOption(const std::string& arg, const char* name) { return plat::equalsNoCase(arg, name); }

// The message loop's filter: the windows' own (the main window hands it to
// the book on view), then the dialog manager of a modeless dialog outside the
// books, so Tab, Enter and Escape work there too.
bool filter(MSG& m) {
    if (plat::ui::defaultPreTranslate(m)) return true;
    // Only keys can be dialog navigation; other messages go on to normal dispatch.
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return false;
    // Climbs from the focused control to its dialog: an edit is a child, so its parent is tried
    // next. A window without WS_CHILD ends the climb, because GetParent would give its owner,
    // which is a different window and not a container.
    for (HWND h = m.hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
        char cls[16] = {};
        GetClassName(h, cls, sizeof cls);
        if (std::string_view(cls) == "#32770") return IsDialogMessage(h, &m) != FALSE;
    }
    return false;
}
}  // namespace

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (isOption(arg, "-RO1") || isOption(arg, "/RO1"))
            o.readOnly = true;
        else if (isOption(arg, "-RO0") || isOption(arg, "/RO0"))
            o.readOnly = false;
        else if (arg == "--smoke")
            o.smoke = true;
        else
            o.unknown.push_back(arg);
    }
    return o;
}

void applyReadOnly(const Options& options) {
    // Without a switch the stored flag stays as it was, so an earlier choice still holds.
    if (options.readOnly) BrastowApp.writeProfileString("mfcLabelRO", *options.readOnly ? "1" : "0");
}

bool ensureDatabase(std::string* error, bool make) {
    // A connection that is already set is accepted as it stands; its file is not looked for here.
    if (!BrastowApp.getProfileString("ConnectStr", "").IsEmpty()) return true;
    std::string file = plat::paths::toLinux(kDefaultDatabase);
    std::string why;
    std::error_code ec;
    if (file.empty()) {
        why = "drive C: has no folder";
    } else if (!make && !fs::exists(file, ec)) {
        why = "it does not exist";
    } else if (!fs::exists(file, ec)) {
        fs::create_directories(fs::path(file).parent_path(), ec);
        if (ec)
            why = "the folder " + fs::path(file).parent_path().string() + " cannot be made: " + ec.message();
        else
            kdb::createFreshSqlite(file, &why);
    }
    // Checks the result whichever branch ran. A folder with the database's name passes the exists
    // tests and leaves why empty, so it is caught here.
    if (!why.empty() || !fs::is_regular_file(file, ec)) {
        if (why.empty()) why = file + " is not a file";
        if (make)
            plat::diag::log("first start: the database %s could not be made: %s", kDefaultDatabase, why.c_str());
        else
            plat::diag::log("read-only start: no database %s is made: %s", kDefaultDatabase, why.c_str());
        if (error) *error = why;
        return false;
    }
    // Reached only with a regular file in place, whether it was just made or found, so a failed
    // start tries again next time.
    BrastowApp.writeProfileString("ConnectStr", kDefaultConnect);
    return true;
}

void enterProgramFolder() {
    std::error_code ec;
    std::string folder = plat::paths::toLinux("C:\\kestrane40");
    SetCurrentDirectory(!folder.empty() && fs::is_directory(folder, ec) ? "C:\\kestrane40" : "C:\\");
}

void useScreenFonts() {
    plat::text::install(&plat::text::fontconfig());
    plat::ui::FontServices fonts;
    fonts.create = [](const LOGFONT& lf) { return CreateFontIndirect(&lf); };
    fonts.describe = [](HFONT font, LOGFONT* out) {
        // GetObject returns the number of bytes it copied; anything but a full LOGFONT counts as
        // failure.
        return GetObject(font, static_cast<int>(sizeof *out), out) == static_cast<int>(sizeof *out);
    };
    plat::ui::setFontServices(fonts);
}

MainFrame* start(const Options& options, std::vector<BookEntry> books) {
    plat::clock::settleZone();
    kdb::registerSchema();
    applyReadOnly(options);
    // Read from the setting, not from options, so a stored "1" makes a read-only desk even when no
    // switch is given.
    const bool client = BrastowApp.getProfileString("mfcLabelRO", "0") == "1";
    // A read-only desk makes no database: without one it writes nothing at all.
    std::string error;
    const bool haveDatabase = ensureDatabase(&error, !client);
    // The report SQL files the Reports folder lacks; a file there stays as it is.
    if (std::string why; (haveDatabase || !client) && quillard::installReportFiles(&why) < 0)
        plat::diag::log("first start: the report files could not be installed: %s", why.c_str());
    enterProgramFolder();
    // Below the hidden buttons: the database refuses every write of a read-only desk.
    plat::db::setReadOnly(client);
    const char* title = client ? "Vantorel Client" : "Vantorel";
    plat::ui::setAppName(title);
    plat::ui::setMessageFilter(filter);
    // Asked before the move below, which leaves books without its entries.
    bool openFirst = !books.empty();
    auto* frame = new MainFrame(std::move(books));
    if (!frame->create(title)) {
        delete frame;
        return nullptr;
    }
    // Shown before the message box, so the box has a visible owner.
    frame->ActivateFrame(SW_SHOW);
    if (!haveDatabase) {
        const std::string text =
            client ? "The database " + std::string(kDefaultDatabase) +
                         " does not exist.\n\nA read-only workstation makes no database; "
                         "nothing was written."
                   : "The database " + std::string(kDefaultDatabase) + " could not be made:\n\n" + error;
        frame->MessageBox(text.c_str(), "Database", MB_OK | MB_ICONEXCLAMATION);
    }
    // Tried even without a database. The result is not used: if the book fails, openBook has told
    // the user and the window stays.
    if (openFirst) frame->openBook(0);
    return frame;
}

}  // namespace host
