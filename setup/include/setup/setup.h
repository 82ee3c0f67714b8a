// Fendlow40, the setup and maintenance program: the application object with
// its profile wrappers, the main frame with its menu and status strip, the
// settings dialog that fills the frame, the connect strings with their
// connection test, and the letterhead font.
//
// Every setting lives in the section "brastow40" of the profile file, read
// and written through the framework's application object, so the main
// program and the libraries read the same keys.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/mfcframe.h"

namespace setup {

// Menu 128 and the commands of the frame.
constexpr UINT kMenuId = 128;
constexpr UINT kCmdSettings = 32771;
constexpr UINT kCmdSetup = 32772;
constexpr UINT kCmdQuickHelp = 32773;
constexpr UINT kCmdSetupOdbc = 32774;
constexpr UINT kCmdNew = 57600;
constexpr UINT kCmdUpdate = 57610;
constexpr UINT kCmdAbout = 57664;
constexpr UINT kCmdExit = 57665;

// The status bar and its panes: the message pane ("Ready"), then the
// indicators of Caps Lock, Num Lock and Scroll Lock, each showing its text
// while its lock is on.
constexpr int kStatusBar = 0xE801;
constexpr int kPaneMessage = 0xE001;
constexpr int kPaneCaps = 0xE701;
constexpr int kPaneNum = 0xE702;
constexpr int kPaneScrl = 0xE703;

// Dialog templates (setup.rc, module "Fendlow40").
constexpr int kAboutTemplate = 100;
constexpr int kSettingsTemplate = 130;
constexpr int kQuickHelpTemplate = 133;
constexpr const char* kModule = "Fendlow40";

// Controls of the settings dialog.
namespace ctl {
constexpr int Save = 1, SetDatabase = 1001, ConnectStr = 1002, LetterHead = 1004, ChangeFont = 1005;
constexpr int AlignLeft = 1006, AlignCenter = 1007, AlignRight = 1008, UseLetterHead = 1010;
constexpr int UseHeaders = 1011, UseFooters = 1012, PageNumbers = 1013, FontCaption = 1014;
constexpr int DecimalPlaces = 1015, TitleTotalChar = 1016, UseTitles = 1018, UseTotals = 1019, UseDate = 1020;
constexpr int FieldWrapping = 1022, LogSize = 1030, LogBytes = 1031, Refresh = 1032, Setup = 1033;
constexpr int InstallDrive = 1034, SetupDrive = 1035, FreeMB = 1037, ProgramFolder = 1038, Company = 1039;
constexpr int Uim = 1041, UimAbbrv = 1042, SetLink = 1043, ConnectRequest = 1044, ConnectTypes = 1045;
}  // namespace ctl

// Controls of the setup guide (template 133).
namespace guide {
constexpr int Close = 1, Cancel = 2, ReadMe = 1046, Lines = 1047, DoDialog = 1048, DoSetup = 1049, ResetContent = 1050;
}  // namespace guide

// The least free space an install drive needs, in megabytes.
constexpr UINT kMinFreeMB = 30;
// The setup media: these three files at a drive's root (or below kestraneCD),
// and the marker file that tells the media's kestraneShip folder.
constexpr const char* kMediaFiles[] = {"kestraneSetup\\Fendlow40", "kestraneShip\\kestrane40",
                                       "kestraneDatabase\\Corlith40.db"};
constexpr const char* kMediaMarker = "kestraneShip\\Setup.txt";
constexpr const char* kProgramFolder = "Kestrane40";
constexpr const char* kDatabaseName = "Corlith40.db";
constexpr const char* kProgramName = "kestrane40";
constexpr const char* kHelpName = "Kestrane40.html";  // made by scripts/user-help

// The data source of the installed system, and the drivers it may stand on:
// the platform's SQLite driver, or our own registration of the same library
// in the program folder's ODBC folder.
constexpr const char* kDataSource = "Corlith 4.0";
constexpr const char* kAccessDriver = "SQLite3";
constexpr const char* kOwnDriver = "Corlith ( Corlith40.mdb )";
constexpr const char* kDriverLibrary = "libsqlite3odbc.so";

class CMainFrame;
class setupQuickHelp;

// The application object: the profile wrappers over the framework's object.
class CSetupApp {
public:
    CString getProfileString(const char* key, const char* dflt);
    // Writes when `overwrite` is set, else only when the key is absent (or
    // already holds the value). Nothing for a null key or value. Returns 0.
    HRESULT writeProfileString(const char* key, const char* value, BOOL overwrite);
    HRESULT writeProfileString(const char* key, const CString& value, BOOL overwrite);
    BOOL getPrivateProfileStruct(const char* key, void* buffer, LONG size);
    // Writes when `overwrite` is set or no structure of that size is stored.
    BOOL writePrivateProfileStruct(const char* key, const void* data, LONG size, BOOL overwrite);
    int getProfileInt(const char* key, int dflt);
};

// The result of a connection test: empty when the connection stood, else the
// diagnostics, one per record.
struct ConnectDiag {
    std::string state;
    LONG native = 0;
    std::string message;
};

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Makes the window (800 x 600, menu 128, status bar) and the settings dialog.
    bool create();

    CSetupApp* m_pSetupApp = nullptr;
    BOOL m_bClient = FALSE;
    int m_bInstallAccepted = 1;
    CString m_cstrDriveSetup;
    CString m_cstrDriveInstall;
    HWND m_hDlgSettings = nullptr;
    HWND m_hStatusBar = nullptr;
    HFONT m_hFontLetterHead = nullptr;
    int m_bReplaceConnectStr = 0;
    int m_nConnectStrType = 0;
    std::string m_szConnectStr;  // the connect string last shown or tested
    BOOL m_bODBCInstalled = FALSE;
    setupQuickHelp* m_pQuickHelp = nullptr;
    BOOL m_bQuickHelpReadMe = TRUE;
    CString m_cstrQuickHelpTitle = "QuickHelp";
    CString m_cstrQuickHelpFrom;
    CString m_cstrQuickHelpTo;

    // Free megabytes of a drive ("C:" when null or empty) as the system reports them.
    UINT GetDiskSpaceFreeMB(const char* drive);
    // 1 to go on; 0 when a program is installed on the install drive and the
    // user declined (or `ask` is FALSE).
    int CheckExistingInstall(BOOL ask);
    // The start's low-disk warning on the install drive.
    void WarnLowDisk();

    // Settings dialog
    void OnFileSetup();
    void SettingsRefresh(HWND dlg);
    void SettingsSave(HWND dlg);
    void SettingsDrivesFill(HWND dlg);
    void InstallDriveChosen(HWND dlg);
    void SetupDriveChosen(HWND dlg);
    void LogSizeChanged(HWND dlg);
    void UpdateSetupButton(HWND dlg);
    // Whether the setup media's marker is below `path` (kestraneCD first).
    static bool HasMediaMarker(const std::string& path);
    std::string m_setupPath;    // where the install copies from (a root or a folder ending in "\")
    std::string m_installRoot;  // such as "C:\"

    // Connect strings
    std::string GetConnectStrByType(const char* setupPath, int type);
    std::string GetConnectStrDefault(const char* setupPath);
    std::string BuildConnectStr(const std::string& dbFile, const std::string& dbFolder, const char* setupPath);
    CString GetConnectStr();
    CString GetConnectStrCurrent();
    // The template lines offered in the Connect Types list.
    std::vector<std::string> ConnectTypeItems(const char* setupPath);
    // Connects as the system does and closes the connection again; the
    // diagnostics of a failure (SQLSTATE 01004 left out), empty on success.
    std::vector<ConnectDiag> TestConnection(const std::string& connect);
    // TestConnection, with one "Database Error" box per diagnostic. True when it stood.
    bool ODBCConnect(const std::string& connect);
    // Set Database (button 1001).
    void OnSetDatabase(HWND dlg);
    // An existing database file on a local drive: its path and folder in
    // Windows form. S_OK, E_UNEXPECTED when cancelled, E_FAIL when refused.
    HRESULT SelectDatabase(std::string* file, std::string* folder);

    // Letterhead font
    HRESULT OnChangeFont(HWND dlg);
    HRESULT LetterHeadFontApply(HWND edit, const LOGFONT& lf, int pointTenths);
    HRESULT SetWindowFont(HWND wnd, const LOGFONT& lf);
    HRESULT LetterHeadFontLoad(HWND edit);
    HRESULT LetterHeadFontShow(int points, const char* face);
    void LetterHeadFontSave(const LOGFONT& lf, const std::string& pitch);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Keys on their way to the frame's windows bring the indicators up to date.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Each indicator pane shows its text while its lock is on, nothing otherwise.
    void UpdateIndicators();

    // The setup guide: the next one in progress mode from `from` to `to`.
    void QuickHelpSetup(const char* from, const char* to);
    // A line for the open guide; E_UNEXPECTED without one.
    HRESULT QuickHelpAddLine(const CString& line);
    // The Setup button of the settings dialog: the guide in progress mode.
    void OnSettingsSetup(HWND dlg);

    // The data source "Corlith 4.0" (odbcsetup.cpp). Results are S_OK or a
    // failure code; the installer's own error text is not shown.
    // S_OK when our own driver or the SQLite driver is registered; `found`
    // gets the one found first.
    HRESULT CheckODBCManager(HWND dlg, CString* found = nullptr);
    // The data source on the SQLite driver, else (after asking) on our own.
    HRESULT SetupODBCDataSource(HWND dlg);
    HRESULT InstallODBCDrivers(HWND dlg, CString* driver, int* usage);
    HRESULT RemoveODBCDrivers(HWND dlg, CString* driver, int* usage);
    HRESULT FindAccessDriver(HWND dlg, CString* driver);
    HRESULT FindOwnDriver(HWND dlg, CString* driver);
    // File > Setup ODBC. A failure leaves the entries as they were before.
    void OnFileSetupODBC();
    // Every "DIRECTORY" of `list` replaced by `folder`; empty for an empty folder.
    static std::string ODBCReplaceDirectory(const std::string& folder, const std::string& list);
    // Our driver's description with its filled attribute pairs, each ended
    // by a zero byte, for the installer.
    static std::string ODBCDriverList(const std::string& folder);
    // The program folder's ODBC folder (Linux form); empty without an install drive.
    std::string OwnDriverFolder();

    // Desktop launchers (shortcuts.cpp)
    HRESULT CreateDesktopShortcuts(HWND dlg, const char* from, const char* root);
    // One launcher file that runs `command` (its Exec line) in `folder`.
    HRESULT CreateShortcutProgram(const std::string& command, const std::string& link, const std::string& description,
                                  const std::string& folder);
    // Reads a launcher back: S_OK when it names a command, a folder and a name.
    HRESULT ResolveShortcut(HWND wnd, const std::string& link);

    void OnHelpQuickHelp();
    void OnAppAbout();

private:
    bool createStatusBar();
    void layout();
};

// The setup guide (template 133). Read-me mode: modeless, shows the read-me
// file; Cancel or Escape ends the program. Progress mode: modal, lists the
// progress lines, asks "Continue to Setup ?" on Setup and runs the install.
// Constructing it shows it.
class setupQuickHelp : public CDialog {
public:
    setupQuickHelp(CWnd* parent, CMainFrame* frame, BOOL readMe, const CString& title, const CString& from,
                   const CString& to, BOOL client);
    ~setupQuickHelp() override;

    void OnDoDialog();
    void DoDialog();
    void AddLine(const CString& line);
    void OnResetContent();
    void ConfirmSetup(HWND dlg, const char* from, const char* to);
    HRESULT LoadTextFile(const char* name, HWND wnd);
    static BOOL IsCancelled();

    // The install (install.cpp).
    void OnDoSetup();
    HRESULT SetupRun(HWND dlg, const char* from, const char* to);
    // On a PostgreSQL database: the read-only workstations' login (readerlogin.cpp).
    void SetupReaderLogin(HWND dlg);
    // The progress lines in order.
    std::vector<std::string> Lines() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSetupApp* m_pSetupApp = nullptr;
    CMainFrame* m_pFrame = nullptr;
    BOOL m_bReadMe = TRUE;
    CString m_cstrTitle;
    CString m_cstrFrom;
    CString m_cstrTo;
    BOOL m_bClient = FALSE;
};

// The names of a setup media's list file (Setup.txt): one a line, a line feed
// or the end of the text ending it, carriage returns dropped, empty lines
// skipped.
std::vector<std::string> setupListNames(const std::string& text);
// Whether a listed name stays inside the folder it is copied to: no "..",
// no drive, no leading separator.
bool setupListNameSafe(const std::string& name);

// The dialog procedure of the settings dialog (template 130); the frame comes
// as the creation parameter.
INT_PTR SettingsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The whole start: the current folder (the media's root when the program runs
// from a setup media's kestraneSetup folder, else C:\), the frame with its
// settings dialog, then the low-disk warning. `programPath` is the program's
// own file (Linux path). The frame, or null.
CMainFrame* start(const std::string& programPath);

// The folder a program at `programPath` should start in: the Windows form of
// the folder above kestraneSetup when it lies in one, else "C:\".
std::string startFolder(const std::string& programPath);

}  // namespace setup
