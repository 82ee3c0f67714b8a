// The install: from the setup media (the setup path) onto the install drive.
// Every step reports itself as a line of the setup guide; the lines end up
// in the program's log file.
#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "internal.h"
#include "setup/setup.h"

namespace setup {

namespace {

using detail::readWhole;
using detail::WaitCursor;

// Relative to the media folder, and joined to it without a separator, so the folder in front must
// end in a backslash.
constexpr const char* kListFile = "kestraneShip\\Setup.txt";

using detail::exists;

// Tells an existing folder from a file of the same name; a path whose attributes can't be read
// counts as no folder.
bool isFolder(const std::string& path) {
    DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// An empty string stays empty, so that an unset path doesn't turn into the root "\".
std::string withTrailingSlash(std::string s) {
    if (!s.empty() && s.back() != '\\') s += '\\';
    return s;
}

using detail::currentFolder;

}  // namespace

// Splits the list text into one name per line. Carriage returns are dropped and blank lines
// skipped, so "a.txt\r\n\r\nb.txt" gives "a.txt" and "b.txt". Names are not trimmed or checked
// here.
std::vector<std::string> setupListNames(const std::string& text) {
    std::vector<std::string> names;
    std::string line;
    // The end of the text ends the last line too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else if (text[i] != '\r') {
            line += text[i];
        }
    }
    return names;
}

// Accepts only names relative to the program folder: not empty, no leading slash, no colon (a
// drive such as "C:") and no part that is exactly "..". So "Reports\a..b" passes and
// "Reports\..\..\x" doesn't. Both kinds of slash separate parts.
bool setupListNameSafe(const std::string& name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string::npos)
        return false;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        // Running one step past the end closes the last part too; otherwise a name ending in "\.."
        // would pass.
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            if (part == "..") return false;
            part.clear();
        } else {
            part += name[i];
        }
    }
    return true;
}

// Runs the whole install from the guide's button: SetupRun does the work, then the outcome decides
// on the shortcuts and the Setup button, and at last the guide's lines go to the log, after a
// failure as well as a success.
void setupQuickHelp::OnDoSetup() {
    WaitCursor wait;
    CSetupApp& app = *m_pSetupApp;
    app.writeProfileString("mfcLabelShippedRO", m_bClient ? "1" : "0", TRUE);
    HWND settings = m_pFrame ? m_pFrame->m_hDlgSettings : nullptr;
    HRESULT rc = SetupRun(settings, m_cstrFrom, m_cstrTo);
    if (rc == S_OK) {
        app.writeProfileString("WaterWeekDay", "1", FALSE);
        app.writeProfileString("CalUsingWeek", "1", FALSE);
        app.writeProfileString("CalUsingMonth", "0", FALSE);
        app.writeProfileString("CalUsingYear", "0", FALSE);
        AddLine("Component installation was SUCCESSFUL !.");
        ::MessageBox(m_hWnd,
                     "Setup was Successful.\n\n"
                     "Setup will now proceed to install a Desktop Icon.\n",
                     "Setup Success !", MB_OK);
        // Shortcuts come only after a successful run. The Setup button is then disabled, while the
        // failure branch enables it for another try.
        if (m_pFrame) m_pFrame->CreateDesktopShortcuts(settings, m_cstrFrom, m_cstrTo);
        ::EnableWindow(::GetDlgItem(settings, ctl::Setup), FALSE);
    } else {
        AddLine("Component installation failed !");
        AddLine("Setup FAILED !!");
        ::MessageBox(m_hWnd,
                     "Setup failed !\n\n"
                     "Component installation failed !",
                     "Setup failure", MB_OK);
        ::EnableWindow(::GetDlgItem(settings, ctl::Setup), TRUE);
    }

    // The whole list, appended to the program's log.
    std::string drive = app.getProfileString("InstallDrive", "").str();
    // Stays invalid when no install drive is stored, so an unset drive and a file that can't be
    // opened end in the same branch. OPEN_ALWAYS creates the file but not its folder; SetupRun is
    // what makes a Log folder.
    HANDLE log = INVALID_HANDLE_VALUE;
    if (!drive.empty())
        log = CreateFile((withTrailingSlash(drive) + kProgramFolder + "\\Log\\Log.log").c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        AddLine(" Logging Setup Progress Failure !");
        return;
    }
    // OPEN_ALWAYS opens an existing log at its start, so without this move the new lines would
    // overwrite earlier ones. The leading line end sets this run apart from the one before.
    SetFilePointer(log, 0, nullptr, FILE_END);
    std::string text = "\r\n";
    for (const auto& line : Lines()) text += line + "\r\n";
    DWORD written = 0;
    WriteFile(log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(log);
}

// Runs the steps in order: ODBC check, required settings, folders, files, database, reader login,
// data source. Missing settings or folders return at once; a failed copy is remembered in rc, so
// the remaining files are still tried but the later steps are skipped.
HRESULT setupQuickHelp::SetupRun(HWND dlg, const char* fromText, const char* toText) {
    WaitCursor wait;
    CSetupApp& app = *m_pSetupApp;
    // Null texts become empty. Both are used as prefixes without adding a separator, so each needs
    // its trailing backslash. An empty source is looked up relative to the current folder.
    std::string from = fromText ? fromText : "", to = toText ? toText : "";
    // Shows the arrow while a box waits for the user and puts the hourglass back afterwards, as
    // the install goes on. The pressed button is returned for the questions further down.
    auto box = [&](const char* text, const char* caption, UINT type) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        int answer = ::MessageBox(m_hWnd, text, caption, type);
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return answer;
    };

    AddLine("Checking/Setting ODBC Manager");
    CString found;
    // The outcome only chooses which lines the guide shows; a missing driver doesn't stop the
    // install.
    if (m_pFrame->CheckODBCManager(dlg, &found) == S_OK) {
        // Said as it is: the SQLite driver, or only our own registration.
        AddLine(plat::equalsNoCase(found.str(), kAccessDriver) ? "Microsoft Access is Installed."
                                                               : "Vantorel ODBC Drivers are Installed.");
    } else {
        for (const char* line :
             {" ", "Microsoft Access is NOT FOUND OR INSTALLED on your system...",
              "Proceeding to install Vantorel ODBC Drivers...",
              "HOWEVER : This configuration is NOT GUARANTEE(d) to work with",
              "your system. Every system is configured differently.",
              "If proceeding, you must simply complete the installation,",
              "after which, execute the Vantorel system. If it does",
              "NOT execute successfully, you must install Microsoft Access,", "then re-install Vantorel.", " "})
            AddLine(line);
    }
    AddLine("Saving current settings");

    // "NoExists" is the default that marks an absent entry, so absent and empty both stop the run.
    // This check and the font check come before any folder is made or file copied.
    CString company = app.getProfileString("Company Name", "NoExists");
    if (company.IsEmpty() || company == "NoExists") {
        box("You must specify a Company Name.\n\n"
            "Please retry this operation after entering a Company Name.\n",
            "No Company Name Specified", MB_OK);
        return E_UNEXPECTED;
    }
    if (app.getProfileString("LetterHeadFont", "NoExists") == "NoExists") {
        box("You have not selected a Letter Head Font.\n\n"
            "You must press the Change Font button, select a font,\n"
            "then press Ok.\n\n"
            "This is necessary whether LetterHead is used or not.\n"
            "Other parts of the system will use the selected font\n"
            "as a Base Font.\n\n"
            "Please select a Font before Saving Settings.\n",
            "No Font Selected", MB_OK);
        return E_UNEXPECTED;
    }

    // Folders: every one is tried; one that exists is no failure.
    std::string base = to + kProgramFolder;
    // CreateDirectory makes one level at a time, so a list must name parents before children; that
    // is why base leads the first list and the year folders come in a second call. The result is
    // false if even one folder is missing at the end.
    auto makeFolders = [&](const std::vector<std::string>& folders) {
        bool failed = false;
        for (const auto& folder : folders) {
            AddLine(folder.c_str());
            // CreateDirectory also fails when the folder is already there, as on a repeated
            // install. The second test lets that pass but still reports a file that occupies the
            // name.
            if (!CreateDirectory(folder.c_str(), nullptr) && !isFolder(folder)) {
                AddLine(("ERROR : " + folder + " failed to Create.").c_str());
                failed = true;
            }
        }
        if (failed) {
            AddLine(" ");
            AddLine("ERROR : Setup failed to create Directories.");
            box("Setup failed to create Directories.\n\n", "Setup failed", MB_OK);
        }
        return !failed;
    };
    AddLine("Creating Directories");
    AddLine(" ");
    if (!makeFolders({base, base + "\\Log", base + "\\Reports", base + "\\Remote", base + "\\ODBC"})) return E_FAIL;
    AddLine(" ");
    AddLine("Creating Year directories.");
    AddLine(" ");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::vector<std::string> years;
    // Ten folders starting with the current year: a clock in 2030 gives Year2030 to Year2039.
    for (int i = 0; i < 10; ++i) years.push_back(base + "\\Year" + std::to_string(now.wYear + i));
    if (!makeFolders(years)) return E_FAIL;

    // Files: the media's list, on the media, below kestraneCD, or in the current folder.
    AddLine(" ");
    AddLine("Proceeding to Copying Files...");
    AddLine(" ");
    HRESULT rc = S_OK;
    // The place where the list is found also becomes the source of the files and the database, so
    // from changes along with it. A list that was read but is empty ends the search too, and the
    // run then fails with E_UNEXPECTED.
    std::optional<std::string> list = readWhole(from + kListFile);
    if (!list) {
        list = readWhole(from + "kestraneCD\\" + kListFile);
        if (list) from += "kestraneCD\\";
    }
    if (!list) {
        std::string here = withTrailingSlash(currentFolder());
        list = readWhole(here + kListFile);
        if (list) from = here;
    }
    if (!list || list->empty()) {
        rc = E_UNEXPECTED;
    } else {
        bool overwriteAll = false;
        // The loop takes a copy because the name is changed: the list may use either slash, while
        // the paths built below use backslashes.
        for (std::string name : setupListNames(*list)) {
            std::replace(name.begin(), name.end(), '/', '\\');
            std::string source = from + "kestraneShip\\" + name;
            std::string target = base + "\\" + name;
            // A name that would land outside the program folder is not copied.
            if (!setupListNameSafe(name)) {
                // One refused or failed name marks the whole run as failed. Nothing later in the
                // loop sets rc back to S_OK, so the database isn't copied either.
                rc = E_FAIL;
                AddLine(("ERROR : " + target + " failed to Copy.").c_str());
                continue;
            }
            if (!overwriteAll && exists(target)) {
                std::string text = "File : " + target +
                                   " already exists.\n\n"
                                   "Overrite ?\n\n"
                                   "Select CANCEL to Cancel this message\n"
                                   " and Overrite All.\n";
                // Yes replaces this file, No keeps it without counting as an error, and Cancel
                // replaces this file and all later ones without asking again. The database isn't
                // covered by that answer and has its own questions.
                int answer = box(text.c_str(), "File Exists", MB_YESNOCANCEL);
                if (answer == IDCANCEL) overwriteAll = true;
                if (answer == IDNO) continue;
            }
            AddLine(target.c_str());
            if (CopyFile(source.c_str(), target.c_str(), FALSE)) {
                // A copy can take over the attributes of its source, such as read-only from the
                // media. Setting archive alone clears them, so that the program or a later install
                // can write the file.
                SetFileAttributes(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
            } else {
                rc = E_FAIL;
                AddLine(("ERROR : " + target + " failed to Copy.").c_str());
            }
        }
    }

    // The database goes last and only if every listed file was copied or deliberately kept.
    if (rc == S_OK) {
        AddLine(" ");
        AddLine("Copying Database.");
        std::string source = from + "kestraneDatabase\\" + kDatabaseName;
        std::string target = base + "\\" + kDatabaseName;
        bool copy = true;
        if (exists(target)) {
            std::string first = "Database Exists !!!! : " + target +
                                " already exists !!\n\n"
                                "If the existing Database contains data,\n"
                                "all data will be lost.\n\n"
                                "Setup will complete without replacing the\n"
                                "existing Database.\n\n"
                                "Overrite ?\n\n";
            std::string second = "Database Exists !!!! : " + target +
                                 " already exists !!\n\n"
                                 "Vantorel knows you selected YES to proceed.\n"
                                 "Are you COMPLETELY sure you want to Overrite\n"
                                 "the existing Database ?\n\n";
            // Replacing a database loses its data, so it takes two Yes answers, and No is the
            // default button in both boxes. The first No skips the second question.
            copy = box(first.c_str(), "Datbase Exists", MB_YESNO | MB_DEFBUTTON2) == IDYES &&
                   box(second.c_str(), "Datbase Exists", MB_YESNO | MB_DEFBUTTON2) == IDYES;
        }
        // Keeping the old database is no failure: rc stays S_OK, and the login and data source are
        // still set up for it.
        if (!copy) {
            AddLine("Did not copy Database.");
        } else if (CopyFile(source.c_str(), target.c_str(), FALSE)) {
            SetFileAttributes(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        } else {
            AddLine(("ERROR : " + target + " failed to Copy.").c_str());
            box("Database failed to copy.", "Setup failure", MB_OK);
            rc = E_FAIL;
        }
    }

    if (rc == S_OK) SetupReaderLogin(dlg);
    // The data source is registered last, once the database is in place, and its result becomes
    // the result of the run. A failed copy ends in the other branch, with rc passed on unchanged
    // to OnDoSetup.
    if (rc == S_OK)
        rc = m_pFrame->SetupODBCDataSource(dlg);
    else
        AddLine("Anomaly detected, NOT setting Database Connection.");
    return rc;
}

}  // namespace setup
