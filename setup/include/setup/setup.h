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

// Dialog templates (setup.rc, module "Fendlow40").
constexpr int kAboutTemplate = 100;
constexpr int kSettingsTemplate = 130;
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

// The least free space an install drive needs, in megabytes.
constexpr UINT kMinFreeMB = 30;
// The setup media: these three files at a drive's root (or below kestraneCD),
// and the marker file that tells the media's kestraneShip folder.
constexpr const char* kMediaFiles[] = {"kestraneSetup\\Fendlow40", "kestraneShip\\kestrane40",
                                       "kestraneDatabase\\Corlith40.db"};
constexpr const char* kMediaMarker = "kestraneShip\\Setup.txt";
constexpr const char* kProgramFolder = "Kestrane40";
constexpr const char* kDatabaseName = "Corlith40.db";

class CMainFrame;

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

    // Makes the window (800 x 600, menu 128, status strip) and the settings dialog.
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

    void OnHelpQuickHelp();
    void OnAppAbout();

private:
    void layout();
};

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
