// The settings dialog: every shared setting the setup program owns, the setup
// and install drives, and Save and Refresh against the profile.
#include <cstdlib>
#include <optional>
#include <string>

#include "brastow/brastowapp.h"
#include "internal.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "setup/setup.h"

namespace setup {

namespace {

// What the dialog procedure remembers between messages (one set per process).
CMainFrame* g_frame = nullptr;
// Setting an edit control's text raises EN_CHANGE while the call is still running, so without this
// flag LogSizeChanged would call itself again through the dialog procedure.
bool g_settingLogSize = false;  // the log-size box is being set by the code

// A missing control reads as empty text. The buffer has one byte more than the text for the
// terminator, which the final resize drops.
std::string text(HWND dlg, int id) {
    HWND c = ::GetDlgItem(dlg, id);
    int n = c ? GetWindowTextLength(c) : 0;
    std::string s(static_cast<size_t>(n) + 1, '\0');
    if (n > 0) GetWindowText(c, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}
void setText(HWND dlg, int id, const std::string& s) { ::SetDlgItemText(dlg, id, s.c_str()); }
bool isChecked(HWND dlg, int id) { return ::IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
LRESULT send(HWND dlg, int id, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return ::SendDlgItemMessage(dlg, id, msg, w, l);
}

std::string selectedItem(HWND dlg, int id) {
    LRESULT i = send(dlg, id, CB_GETCURSEL);
    // CB_GETCURSEL answers -1 when nothing is selected, so callers take an empty string to mean
    // "no choice".
    if (i < 0) return {};
    LRESULT n = send(dlg, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i));
    if (n < 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    send(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}
// Selects the item that equals `s` (without case); false when there is none.
bool selectExact(HWND dlg, int id, const std::string& s) {
    // Starting at -1 makes the search cover the list from its first item.
    LRESULT i = send(dlg, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
    if (i < 0) return false;
    send(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(i));
    return true;
}

using detail::exists;

std::string folderWithSlash(std::string s) {
    // "C:" becomes "C:\" and "C:\" stays as it is; an empty text becomes a lone backslash.
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

using detail::currentFolder;

// The leading unsigned number of a text; nothing when it has none.
std::optional<unsigned long> number(const std::string& s) {
    // The digit test comes first because strtoul itself accepts blanks and signs and would turn
    // "-1" into a huge number. "12abc" gives 12; "abc" and "-1" give nothing.
    if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
    return std::strtoul(s.c_str(), nullptr, 10);
}

// One missing file is enough to rule the drive out.
bool hasMediaFiles(const std::string& root) {
    for (const char* f : kMediaFiles)
        if (!exists(root + f)) return false;
    return true;
}

constexpr unsigned long kMB = 1048576;

// A database the user chose (Set Database, a data source, a server, or one
// set in the main program) rather than the program folder's own database of
// the install drive in effect (`installDrive`, "C:" or "C:\\"; none when
// empty). Choosing or refreshing an install drive keeps it, wherever it lies,
// also in the program folder of another drive.
bool namesChosenDatabase(const std::string& connect, const std::string& installDrive) {
    // A text without "=" is no connect string, for instance the "Set Database" placeholder that
    // SettingsRefresh shows, and may be replaced.
    if (connect.find('=') == std::string::npos) return false;
    // With no usable drive letter there is no own database to compare with, so whatever connect
    // string is present is kept.
    if (installDrive.size() < 2 || installDrive[1] != ':') return true;
    plat::db::ConnectString cs(connect);
    std::string file = cs.has("Database") ? cs.get("Database") : cs.get("DBQ");
    // Built from the first two characters, so "C:" and "C:\" give the same path. The comparison
    // ignores case, but a path spelt differently in another way counts as a chosen database.
    std::string own = installDrive.substr(0, 2) + "\\" + kProgramFolder + "\\" + kDatabaseName;
    return !plat::equalsNoCase(file, own);
}

}  // namespace

// The marker may lie in the kestraneCD subfolder or directly in the folder given; either is
// enough.
bool CMainFrame::HasMediaMarker(const std::string& path) {
    std::string p = folderWithSlash(path);
    return exists(p + "kestraneCD\\" + kMediaMarker) || exists(p + kMediaMarker);
}

// ---------------------------------------------------------------- drives

void CMainFrame::SettingsDrivesFill(HWND dlg) {
    // Install drives are the fixed ones. Setup drives are fixed or CD-ROM drives that also hold
    // all of the media files, so one drive can appear in both lists.
    send(dlg, ctl::SetupDrive, CB_RESETCONTENT);
    send(dlg, ctl::InstallDrive, CB_RESETCONTENT);
    DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A:, so a mask of 12 (bits 2 and 3) yields C: and D:.
        if (!(mask & (1u << i))) continue;
        std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        UINT type = GetDriveType(root.c_str());
        if (type == DRIVE_FIXED) send(dlg, ctl::InstallDrive, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
        if ((type == DRIVE_FIXED || type == DRIVE_CDROM) && hasMediaFiles(root))
            send(dlg, ctl::SetupDrive, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
    }
}

void CMainFrame::UpdateSetupButton(HWND dlg) {
    ::EnableWindow(::GetDlgItem(dlg, ctl::Setup), !m_setupPath.empty() && !m_installRoot.empty());
}

// Makes the selected drive the install target when it has enough free space, otherwise undoes the
// selection. With nothing selected the install root is left as it was. It runs on the user's
// choice and also on the message SettingsRefresh posts.
void CMainFrame::InstallDriveChosen(HWND dlg) {
    std::string item = selectedItem(dlg, ctl::InstallDrive);
    // The database follows the install drive only while it is the program
    // folder's own of the drive chosen before.
    const bool keepDatabase = namesChosenDatabase(text(dlg, ctl::ConnectStr), m_cstrDriveInstall.str());
    // Changed only now, because the test above needs the drive that was in effect before this
    // choice.
    m_cstrDriveInstall = item.c_str();
    if (!item.empty()) {
        std::string drive = item.substr(0, 2);
        m_cstrDriveInstall = drive.c_str();
        UINT mb = GetDiskSpaceFreeMB(drive.c_str());
        setText(dlg, ctl::FreeMB, std::to_string(mb));
        // Exactly kMinFreeMB is enough.
        if (mb >= kMinFreeMB) {
            m_installRoot = drive + "\\";
            std::string folder = drive + "\\" + kProgramFolder;
            // The box and m_szConnectStr are changed together, so both name the new drive's
            // database.
            if (!keepDatabase) {
                std::string connect = BuildConnectStr(folder + "\\" + kDatabaseName, folder, m_setupPath.c_str());
                setText(dlg, ctl::ConnectStr, connect);
                m_szConnectStr = connect;
            }
            setText(dlg, ctl::ProgramFolder, folder);
        } else {
            std::string msg =
                "The selected Drive does not have enough\n"
                "Free Space Available.\n\n"
                "Installation requires a minimun of : " +
                std::to_string(kMinFreeMB) + " MegaBytes.\n\n" + drive + "\\ free space is : " + std::to_string(mb) +
                " MegaBytes.\n\n"
                "You cannot install on the selected Drive,\n"
                "without first quitting Setup, freeing enough\n"
                "drive space, then rerun Setup.\n";
            ::MessageBox(dlg, msg.c_str(), "Not Enough Space", MB_OK);
            // CB_SETCURSEL does not raise CBN_SELCHANGE, so undoing the choice does not lead back
            // into this method.
            send(dlg, ctl::InstallDrive, CB_SETCURSEL, static_cast<WPARAM>(-1));
            // An empty root makes UpdateSetupButton disable Setup until a drive with enough space
            // is picked.
            m_installRoot.clear();
            setText(dlg, ctl::ProgramFolder, "");
            if (!keepDatabase) setText(dlg, ctl::ConnectStr, "");
            setText(dlg, ctl::FreeMB, "0");
        }
    }
    UpdateSetupButton(dlg);
}

// Accepts the drive if the media marker is found and only then opens the install drive list. A
// refused drive clears m_setupPath, which also disables the Setup button through the call at the
// end.
void CMainFrame::SetupDriveChosen(HWND dlg) {
    std::string item = selectedItem(dlg, ctl::SetupDrive);
    m_cstrDriveSetup = item.c_str();
    if (!item.empty()) {
        // The chosen drive itself first, then the folder the program was started in.
        if (HasMediaMarker(item) || HasMediaMarker(currentFolder())) {
            m_setupPath = item;
            ::EnableWindow(::GetDlgItem(dlg, ctl::InstallDrive), TRUE);
        } else {
            ::MessageBox(dlg,
                         "The selected Drive does not contain\n"
                         "the Vantorel Setup CD.\n\n"
                         "Please Insert the Vantorel Setup CD.\n",
                         "Not System Install CD", MB_OK);
            send(dlg, ctl::SetupDrive, CB_SETCURSEL, static_cast<WPARAM>(-1));
            m_setupPath.clear();
            ::EnableWindow(::GetDlgItem(dlg, ctl::InstallDrive), FALSE);
        }
    }
    UpdateSetupButton(dlg);
}

// Corrects the box and shows the size in bytes. An empty box becomes 5, giving 5242880; "0" or
// "abc" becomes 1, giving 1048576.
void CMainFrame::LogSizeChanged(HWND dlg) {
    std::string t = text(dlg, ctl::LogSize);
    unsigned long n = 5;
    g_settingLogSize = true;
    if (t.empty()) {
        setText(dlg, ctl::LogSize, "5");
    } else {
        n = number(t).value_or(0);
        if (n < 1) {
            n = 1;
            setText(dlg, ctl::LogSize, "1");
        }
    }
    g_settingLogSize = false;
    // Widened before multiplying: 99999 MB is 104856551424 bytes, which does not fit an unsigned
    // long of 32 bits.
    setText(dlg, ctl::LogBytes, std::to_string(static_cast<unsigned long long>(n) * kMB));
}

// ---------------------------------------------------------------- refresh and save

void CMainFrame::SettingsRefresh(HWND dlg) {
    // Loads the dialog from the profile, at start-up and on the Refresh button. m_setupPath should
    // be set beforehand, since the list of connect types is built from it.
    CSetupApp& app = *m_pSetupApp;
    LetterHeadFontLoad(::GetDlgItem(dlg, ctl::LetterHead));

    std::string install = app.getProfileString("InstallDrive", "C:\\").str();
    // The change message is posted, so InstallDriveChosen runs after this method has finished and
    // sees the connect string loaded further down.
    if (!install.empty() && selectExact(dlg, ctl::InstallDrive, install)) {
        ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(ctl::InstallDrive, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dlg, ctl::InstallDrive)));
        // Set before the posted message is handled, so that a stored database in this drive's
        // program folder is recognised as the install's own and not as a chosen one.
        m_cstrDriveInstall = install.c_str();
        // A match in the list means the text has the form "C:\", so the folder name can be joined
        // on directly.
        setText(dlg, ctl::ProgramFolder, install + kProgramFolder);
        setText(dlg, ctl::FreeMB, std::to_string(GetDiskSpaceFreeMB(install.substr(0, 2).c_str())));
    }

    std::string setupDrive = app.getProfileString("SetupDrive", "").str();
    // Without a stored setup drive the install drive stays locked until SetupDriveChosen accepts
    // one. A stored drive that is not in the list changes nothing here.
    if (setupDrive.empty()) {
        send(dlg, ctl::SetupDrive, CB_SETCURSEL, static_cast<WPARAM>(-1));
        ::EnableWindow(::GetDlgItem(dlg, ctl::InstallDrive), FALSE);
    } else if (selectExact(dlg, ctl::SetupDrive, setupDrive)) {
        ::EnableWindow(::GetDlgItem(dlg, ctl::InstallDrive), TRUE);
        m_cstrDriveSetup = setupDrive.c_str();
    }

    std::string connect = app.getProfileString("ConnectStr", "Set Database").str();
    setText(dlg, ctl::ConnectStr, connect);
    m_szConnectStr = connect;

    send(dlg, ctl::ConnectTypes, CB_RESETCONTENT);
    for (const auto& item : ConnectTypeItems(m_setupPath.c_str()))
        send(dlg, ctl::ConnectTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    std::string type = app.getProfileString("ConnectStrType", "0").str();
    send(dlg, ctl::ConnectTypes, CB_SETCURSEL, static_cast<WPARAM>(-1));
    LRESULT count = send(dlg, ctl::ConnectTypes, CB_GETCOUNT);
    // selectedItem reads just the current selection, so each item is selected in turn and compared
    // by its leading characters. The loop stops on the match and leaves it selected; if the last
    // item fails too, the selection is removed.
    for (LRESULT i = 0; i < count; ++i) {
        send(dlg, ctl::ConnectTypes, CB_SETCURSEL, static_cast<WPARAM>(i));
        if (selectedItem(dlg, ctl::ConnectTypes).starts_with(type)) break;
        if (i + 1 == count) send(dlg, ctl::ConnectTypes, CB_SETCURSEL, static_cast<WPARAM>(-1));
    }

    m_bReplaceConnectStr = static_cast<int>(number(app.getProfileString("ReplaceConnectStr", "0").str()).value_or(0));
    check(dlg, ctl::ConnectRequest, m_bReplaceConnectStr != 0);
    setText(dlg, ctl::FontCaption, app.getProfileString("LetterHeadFont", "Font").str());
    check(dlg, ctl::UseLetterHead, app.getProfileString("UseLetterHead", "0") == "1");

    // The letterhead is read whole; its line ends are stored as 0xFF and 0xFE.
    std::string letterHead(16384, '\0');
    // The returned length leaves out the terminator, so at most 16383 characters arrive, the same
    // limit SettingsSave applies.
    DWORD n = GetProfileString("brastow40", "LetterHead", "Vantorel40", letterHead.data(),
                               static_cast<DWORD>(letterHead.size()));
    letterHead.resize(n);
    for (char& c : letterHead) {
        if (static_cast<unsigned char>(c) == 0xFF) c = '\r';
        if (static_cast<unsigned char>(c) == 0xFE) c = '\n';
    }
    setText(dlg, ctl::LetterHead, letterHead);
    ::EnableWindow(::GetDlgItem(dlg, ctl::LetterHead), TRUE);

    auto checkKey = [&](int id, const char* key, const char* dflt) {
        // Only the number 1 checks the box; another number or an unreadable value leaves it clear,
        // and a missing key takes the default.
        check(dlg, id, number(app.getProfileString(key, dflt).str()).value_or(0) == 1);
    };
    checkKey(ctl::UseHeaders, "UseHeaders", "0");
    checkKey(ctl::UseFooters, "UseFooters", "0");
    checkKey(ctl::PageNumbers, "UsePageNumbers", "1");
    unsigned long places = number(app.getProfileString("DecimalPlaces", "2").str()).value_or(0);
    // Zero or an unreadable value is shown as 2.
    setText(dlg, ctl::DecimalPlaces, std::to_string(places ? places : 2));
    // The limit applies to typing, not to text set by the program, so a longer stored value still
    // appears in full.
    send(dlg, ctl::TitleTotalChar, EM_LIMITTEXT, 1);
    setText(dlg, ctl::TitleTotalChar, app.getProfileString("TitleTotalChar", "-").str());
    checkKey(ctl::FieldWrapping, "UseFieldWrapping", "1");
    // A value other than 0, 1 or 2 leaves all three buttons clear, and SettingsSave then stores an
    // empty text.
    std::string align = app.getProfileString("AlignHeader", "1").str();
    check(dlg, ctl::AlignLeft, align == "0");
    check(dlg, ctl::AlignCenter, align == "1");
    check(dlg, ctl::AlignRight, align == "2");
    checkKey(ctl::UseTitles, "UseTitles", "1");
    checkKey(ctl::UseTotals, "UseTotals", "1");
    checkKey(ctl::UseDate, "UseDate", "1");

    // The key holds bytes despite its name: 5242880 is shown as 5, and the default as 1.
    unsigned long mb = number(app.getProfileString("logfilesizeMB", "1048576").str()).value_or(0) / kMB;
    // With the flag up LogSizeChanged does not run, so the byte count is written separately below.
    g_settingLogSize = true;
    setText(dlg, ctl::LogSize, std::to_string(mb));
    g_settingLogSize = false;
    setText(dlg, ctl::LogBytes, std::to_string(static_cast<unsigned long long>(mb) * kMB));
    send(dlg, ctl::LogSize, EM_LIMITTEXT, 5);

    setText(dlg, ctl::Company, app.getProfileString("Company Name", "").str());
    setText(dlg, ctl::Uim, app.getProfileString("UIM", "Acre Ft").str());
    setText(dlg, ctl::UimAbbrv, app.getProfileString("UIMAbbrv", "AcrFt").str());
}

void CMainFrame::SettingsSave(HWND dlg) {
    CSetupApp& app = *m_pSetupApp;
    // "\x01" serves as a default that tells a missing key from a stored empty one; a font is set
    // here only when the key is missing.
    if (app.getProfileString("LetterHeadFont", "\x01").str() == "\x01") LetterHeadFontShow(10, "Courier New");

    // With no drive selected an empty text is stored.
    app.writeProfileString("InstallDrive", selectedItem(dlg, ctl::InstallDrive).c_str(), TRUE);
    std::string setupDrive = selectedItem(dlg, ctl::SetupDrive);
    app.writeProfileString("SetupDrive", setupDrive.c_str(), TRUE);
    m_cstrDriveSetup = setupDrive.c_str();

    // Stored without a password.
    std::string connect = text(dlg, ctl::ConnectStr).substr(0, 511);
    // Only a text with "=" is converted; a placeholder such as "Set Database" is stored as it
    // stands.
    if (connect.find('=') != std::string::npos) connect = plat::db::storedForm(connect);
    app.writeProfileString("ConnectStrInstalled", connect.c_str(), TRUE);
    app.writeProfileString("ConnectStr", connect.c_str(), TRUE);

    std::string type = selectedItem(dlg, ctl::ConnectTypes);
    // Just the first character is stored, which SettingsRefresh compares with the start of each
    // item. With nothing selected the stored type is kept.
    if (!type.empty()) app.writeProfileString("ConnectStrType", type.substr(0, 1).c_str(), TRUE);
    m_bReplaceConnectStr = isChecked(dlg, ctl::ConnectRequest) ? 1 : 0;
    app.writeProfileString("ReplaceConnectStr", m_bReplaceConnectStr ? "1" : "0", TRUE);
    // Cut again although the box limits typing to 50, since text set by the program is not
    // limited.
    std::string company = text(dlg, ctl::Company).substr(0, 50);
    app.writeProfileString("Company Name", company.c_str(), TRUE);

    std::string letterHead = text(dlg, ctl::LetterHead).substr(0, 16383);
    // An empty letterhead cannot be switched on; the box is cleared below so that it agrees with
    // what is stored.
    bool useLetterHead = isChecked(dlg, ctl::UseLetterHead) && !letterHead.empty();
    // The reverse of the translation in SettingsRefresh: both line-end characters are replaced, so
    // the value fits on one profile line.
    for (char& c : letterHead) {
        if (c == '\r') c = static_cast<char>(0xFF);
        if (c == '\n') c = static_cast<char>(0xFE);
    }
    app.writeProfileString("LetterHead", letterHead.c_str(), TRUE);
    if (!useLetterHead) check(dlg, ctl::UseLetterHead, false);
    app.writeProfileString("UseLetterHead", useLetterHead ? "1" : "0", TRUE);

    auto flag = [&](const char* key, int id) { app.writeProfileString(key, isChecked(dlg, id) ? "1" : "0", TRUE); };
    flag("UseHeaders", ctl::UseHeaders);
    flag("UseFooters", ctl::UseFooters);
    flag("UsePageNumbers", ctl::PageNumbers);
    flag("UseFieldWrapping", ctl::FieldWrapping);

    unsigned long places = number(text(dlg, ctl::DecimalPlaces)).value_or(0);
    // Zero or unreadable input becomes 2, and the box is corrected to match the stored value.
    if (places == 0) {
        places = 2;
        setText(dlg, ctl::DecimalPlaces, "2");
    }
    app.writeProfileString("DecimalPlaces", std::to_string(places).c_str(), TRUE);
    app.writeProfileString("TitleTotalChar", text(dlg, ctl::TitleTotalChar).substr(0, 4).c_str(), TRUE);
    const char* align = isChecked(dlg, ctl::AlignLeft)     ? "0"
                        : isChecked(dlg, ctl::AlignCenter) ? "1"
                        : isChecked(dlg, ctl::AlignRight)  ? "2"
                                                           : "";
    app.writeProfileString("AlignHeader", align, TRUE);
    flag("UseTitles", ctl::UseTitles);
    flag("UseTotals", ctl::UseTotals);
    flag("UseDate", ctl::UseDate);
    unsigned long long mb = number(text(dlg, ctl::LogSize)).value_or(0);
    // Stored in bytes, so "5" is written as 5242880; an empty box is written as 0.
    app.writeProfileString("logfilesizeMB", std::to_string(mb * kMB).c_str(), TRUE);
    app.writeProfileString("UIM", text(dlg, ctl::Uim).substr(0, 10).c_str(), TRUE);
    app.writeProfileString("UIMAbbrv", text(dlg, ctl::UimAbbrv).substr(0, 5).c_str(), TRUE);

    // From here on the values have no control of their own in this dialog: they are constants,
    // apart from Title, which repeats the company name.
    app.writeProfileString("WaterWeekDay", "1", FALSE);
    app.writeProfileString("PagesPerMinute", "10", FALSE);
    app.writeProfileString("WaterTypeFlow", "1", FALSE);
    app.writeProfileString("Flow", "1", FALSE);
    app.writeProfileString("Title", company.c_str(), TRUE);
    app.writeProfileString("CalUsingWeek", "1", FALSE);
    app.writeProfileString("CalUsingMonth", "0", FALSE);
    app.writeProfileString("CalUsingYear", "0", FALSE);
    app.writeProfileString("WaterWeekMenu", "1", FALSE);
    app.writeProfileString("WaterMonthMenu", "1", FALSE);
    app.writeProfileString("WaterYearMenu", "1", FALSE);
}

// ---------------------------------------------------------------- the dialog procedure

namespace {
// Looks for the setup medium, first on the stored drive and then in the current folder, and then
// loads the dialog. The order matters: the lists must be filled before anything is selected, and
// m_setupPath must be set before SettingsRefresh uses it.
void initDialog(HWND dlg, CMainFrame* frame) {
    frame->m_setupPath.clear();
    frame->m_installRoot.clear();
    frame->SettingsDrivesFill(dlg);

    CSetupApp& app = *frame->m_pSetupApp;
    std::string path = app.getProfileString("SetupDrive", "C:\\").str();
    // A missing key gives "C:\", so the path is empty only if an empty value was stored. The
    // current folder's drive then replaces it in the profile, where SettingsRefresh reads it
    // again.
    bool writeBack = path.empty();
    if (writeBack) path = currentFolder().substr(0, 2);
    path = folderWithSlash(path);
    if (writeBack) app.writeProfileString("SetupDrive", path.c_str(), TRUE);
    bool media = CMainFrame::HasMediaMarker(path);
    if (!media) {
        path = folderWithSlash(currentFolder());
        media = CMainFrame::HasMediaMarker(path);
    }
    if (media) {
        // Reduced to the root, so "D:\media\" becomes "D:\", the form the drive lists use.
        path = path.substr(0, 3);
        // The marker alone is enough here, while SettingsDrivesFill asks for all media files, so
        // the drive may still have to be added to the list.
        if (!selectExact(dlg, ctl::SetupDrive, path)) {
            send(dlg, ctl::SetupDrive, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
            selectExact(dlg, ctl::SetupDrive, path);
        }
        frame->m_setupPath = path;
    }
    frame->SettingsRefresh(dlg);
    std::string install = selectedItem(dlg, ctl::InstallDrive);
    // Provisional: the message posted by SettingsRefresh checks the free space afterwards and may
    // clear the root again.
    if (!install.empty()) frame->m_installRoot = install;

    // The client's read-me file marks a client install. The flag is set before the posted guide
    // command is handled, as the guide picks its text by it.
    if (exists(folderWithSlash(currentFolder()) + "SetupReadmeClient.txt")) {
        frame->m_bClient = TRUE;
        frame->SetWindowText("Vantorel Client Setup");
    }
    ::PostMessage(frame->m_hWnd, WM_COMMAND, kCmdQuickHelp, 0);
}
}  // namespace

INT_PTR SettingsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // These three limits match the lengths at which SettingsSave cuts the same fields.
        send(dlg, ctl::Company, EM_LIMITTEXT, 50);
        send(dlg, ctl::Uim, EM_LIMITTEXT, 10);
        send(dlg, ctl::UimAbbrv, EM_LIMITTEXT, 5);
        SetWindowText(dlg, "Vantorel Settings");
        // The frame arrives as the creation parameter and is kept, since later messages do not
        // carry it.
        g_frame = reinterpret_cast<CMainFrame*>(lParam);
        if (!g_frame) return FALSE;
        g_frame->m_hDlgSettings = dlg;
        initDialog(dlg, g_frame);
        return FALSE;
    }
    // Controls can send notifications before WM_INITDIALOG; they are ignored while no frame is
    // known.
    if (msg != WM_COMMAND || !g_frame) return FALSE;
    CMainFrame& frame = *g_frame;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
        case ctl::Save:
            frame.SettingsSave(dlg);
            return TRUE;
        case ctl::SetDatabase:
            frame.OnSetDatabase(dlg);
            return TRUE;
        case ctl::ChangeFont:
            frame.OnChangeFont(dlg);
            return TRUE;
        case ctl::Refresh:
            frame.SettingsRefresh(dlg);
            return TRUE;
        case ctl::Setup:
            frame.OnSettingsSetup(dlg);
            return TRUE;
        case ctl::SetLink: {
            std::string root = frame.m_installRoot;
            // With no drive accepted in this session the links point to the stored install drive.
            // The trailing backslash is needed because CreateDesktopShortcuts joins the folder
            // name straight on.
            if (root.empty()) root = frame.m_pSetupApp->getProfileString("InstallDrive", "C:\\").str();
            frame.CreateDesktopShortcuts(dlg, frame.m_setupPath.c_str(), folderWithSlash(root).c_str());
            return TRUE;
        }
        case ctl::LogSize:
            if (code == EN_CHANGE && !g_settingLogSize) frame.LogSizeChanged(dlg);
            return TRUE;
        case ctl::InstallDrive:
            if (code == CBN_SELCHANGE) frame.InstallDriveChosen(dlg);
            return TRUE;
        case ctl::SetupDrive:
            if (code == CBN_SELCHANGE) frame.SetupDriveChosen(dlg);
            return TRUE;
        case ctl::ConnectTypes:
            // A new connect type is stored at once, without waiting for Save.
            if (code == CBN_SELCHANGE) {
                std::string item = selectedItem(dlg, ctl::ConnectTypes);
                if (!item.empty())
                    frame.m_pSetupApp->writeProfileString("ConnectStrType", item.substr(0, 1).c_str(), TRUE);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace setup
