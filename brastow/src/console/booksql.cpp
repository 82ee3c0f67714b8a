/*
 * Builds and tears down the SQL console: a book window that owns one database engine, pMfcSQL, and
 * the pages it makes for itself. A full start connects first, then fixes the page numbers, then
 * makes the pages, because bookSQLSetBookPages matches its loop index against those numbers.
 * MfcSQLDeInit finds the pages by the same numbers when it releases them. Viewing the log borrows
 * the result page, while the database choosers work on the caller's buffers and leave the engine
 * alone.
 */
#include "brastow/booksql.h"

#include <cstring>
#include <string>

#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/bookrichedit.h"
#include "brastow/brastowapp.h"
#include "platform/commondialogs.h"
#include "platform/dbconnection.h"
#include "platform/files.h"

// Opens no connection and makes no page; only the numbers are set. clearConsole has to run first,
// since it puts nPages back to 0 and nConnectStrType back to 1.
BookSQL::BookSQL(CWnd* owner) : book(owner) {
    clearConsole();
    nPageQuery = 0;
    nPageRslt = 1;
    nPageSet = 2;
    nPage4 = 3;
    nPages = 4;
    // Absent: 0, as for the connect-string templates; stored empty: stays 1.
    nConnectStrType = BrastowApp.GetConnectStrType().value_or(1);
}

BookSQL::BookSQL(CWnd* owner, UINT id, LONG* result) : book(owner, id, result) {
    clearConsole();
    // A console without its tab window is of no use: that failure stands.
    LONG hr = GetSafeHwnd() ? Connect() : E_FAIL;
    if (hr == S_OK) {
        bookSQLSetPageNumbers(0, 1, 2, 3);
        bookSQLSetBookPages(&hr);
        if (hr == S_OK) bookToPage(static_cast<UINT>(nPageQuery));
    }
    // The base constructor was given the same pointer, so this write replaces whatever it may have
    // left there with the outcome of the whole start.
    if (result) *result = hr;
}

// Connects and records the page numbers but makes no pages; those need a later call of
// bookSQLSetBookPages.
BookSQL::BookSQL(CWnd* owner, UINT id, LONG* result, int query, int resultPage, int settings, int fourth)
    : book(owner, id, result) {
    clearConsole();
    LONG hr = GetSafeHwnd() ? bookInit(id, query, resultPage, settings, fourth) : E_FAIL;
    if (result) *result = hr;
}

BookSQL::~BookSQL() { MfcSQLDeInit(); }

// On success the caller owns the console. On failure it is deleted here and null comes back, with
// the reason still in *result.
book* BookSQL::bookCreate(CWnd* owner, UINT id, LONG* result) {
    LONG hr = S_OK;
    auto* console = new BookSQL(owner, id, &hr);
    if (result) *result = hr;
    if (hr == S_OK) return console;
    delete console;
    return nullptr;
}

void BookSQL::clearConsole() {
    pPageQuery = nullptr;
    pPageRslt = nullptr;
    pPageSet = nullptr;
    pPage4 = nullptr;
    pMfcSQL = nullptr;
    nPages = 0;
    nConnectStrType = 1;
    bNoStoredConnection = FALSE;
}

LONG BookSQL::bookInit(UINT, int query, int result, int settings, int fourth) {
    // The constructors start from a cleared console; pages or an engine that
    // exist already are kept, never dropped unreleased.
    nConnectStrType = 1;
    // Clearing the flag lets Connect ask for the stored connect string again.
    bNoStoredConnection = FALSE;
    LONG hr = Connect();
    if (hr == S_OK) bookSQLSetPageNumbers(query, result, settings, fourth);
    return hr;
}

LONG BookSQL::MfcSQLExecStrPre(CEdit*, LONG*) { return S_OK; }

LONG BookSQL::MfcSQLExecStrPost(CEdit*, LONG*, LONG) { return S_OK; }

CString BookSQL::ConnectGetConnectStr() { return BrastowApp.ConnectGetConnectStr(); }

// Does nothing more than answer S_OK when an engine exists already. Otherwise an engine is kept
// only if it is really connected, so a non-null pMfcSQL after this call means a connection was
// made.
LONG BookSQL::Connect() {
    CString connectStr;
    if (!bNoStoredConnection) connectStr = ConnectGetConnectStr();
    if (!pMfcSQL) {
        LONG hr = S_OK;
        if (connectStr.IsEmpty()) {
            pMfcSQL = new bookMfcSQLBookSQL(&hr);
            // The string the engine arrived at is stored only once the connection stands, so a
            // failed try leaves the stored one as it was.
            if (hr == S_OK && pMfcSQL->MfcSQLIsConnected())
                BrastowApp.writeProfileString("ConnectStr", pMfcSQL->szConnectStr);
        } else {
            pMfcSQL = new bookMfcSQLBookSQL(connectStr, this, &hr);
        }
        // The console runs its statements through its own hooks, however the
        // engine found its database.
        pMfcSQL->pBookSQL = this;
        if (hr != S_OK || !pMfcSQL->MfcSQLIsConnected()) {
            delete pMfcSQL;
            pMfcSQL = nullptr;
        }
    }
    return pMfcSQL ? S_OK : E_FAIL;
}

void BookSQL::bookShow(BOOL show) { book::bookShow(show); }

// A page that exists keeps its number: MfcSQLDeInit deletes a page only when the loop reaches that
// number, so renumbering a live page could leave it unreleased.
void BookSQL::bookSQLSetPageNumbers(int query, int result, int settings, int fourth) {
    if (!pPageQuery) nPageQuery = query;
    if (!pPageRslt) nPageRslt = result;
    if (!pPageSet) nPageSet = settings;
    if (!pPage4) nPage4 = fourth;
    nPages = 4;
}

namespace {
// A page made by its constructor, or null (and E_FAIL) when it failed.
template <class Page>
Page* makePage(BookSQL* console, const char* caption, int number, LONG* result) {
    LONG hr = S_OK;
    auto* page = new Page(console, caption, static_cast<UINT>(number), &hr);
    // A failed page is deleted here, and whatever code it gave is reported as E_FAIL, so callers
    // see just S_OK or E_FAIL.
    if (hr != S_OK) {
        delete page;
        page = nullptr;
        hr = E_FAIL;
    }
    if (result) *result = hr;
    return page;
}
}  // namespace

// Can be called again: a page that exists is skipped, and *result is written only when a page is
// made, so the caller must set it beforehand.
void BookSQL::bookSQLSetBookPages(LONG* result) {
    for (UINT i = 0; i < nPages; ++i) {
        const int index = static_cast<int>(i);
        if (index == nPageQuery && !pPageQuery) pPageQuery = makePage<BookPageSQL>(this, "Query", index, result);
        if (index == nPageRslt && !pPageRslt) pPageRslt = makePage<BookPageSQLRslt>(this, "Result", index, result);
        if (index == nPageSet && !pPageSet) pPageSet = makePage<BookPageSQLSet>(this, "Settings", index, result);
    }
}

// Each pointer is cleared after its delete, so a second call, such as the destructor's after an
// explicit one, finds nothing left to free. The pages go before the engine.
LONG BookSQL::MfcSQLDeInit() {
    for (UINT i = 0; i < nPages; ++i) {
        const int index = static_cast<int>(i);
        if (pPageRslt && nPageRslt == index) {
            delete pPageRslt;
            pPageRslt = nullptr;
        }
        if (pPageSet && nPageSet == index) {
            delete pPageSet;
            pPageSet = nullptr;
        }
        if (pPageQuery && nPageQuery == index) {
            delete pPageQuery;
            pPageQuery = nullptr;
        }
        if (pPage4 && nPage4 == index) {
            delete pPage4;
            pPage4 = nullptr;
        }
    }
    delete pMfcSQL;
    pMfcSQL = nullptr;
    return S_OK;
}

CString BookSQL::GetODBCConnectStr() {
    return pMfcSQL ? CString(plat::db::storedForm(pMfcSQL->szConnectStr.str())) : CString();
}

CString BookSQL::GetODBCDatabaseName() {
    if (!pMfcSQL) return CString();
    plat::db::ConnectString connect(pMfcSQL->szConnectStr.str());
    std::string name = connect.has("DBQ") ? connect.get("DBQ") : connect.get("Database");
    // Only the file's extension goes: a folder may hold a point too.
    const size_t folder = name.find_last_of("\\/");
    // The search starts behind the last slash, so C:\data.v1\sales.db becomes C:\data.v1\sales and
    // the point in the folder name is left alone.
    const size_t point = name.find('.', folder == std::string::npos ? 0 : folder + 1);
    if (point != std::string::npos) name.erase(point);
    return CString(name);
}

// ---- The log ------------------------------------------------------------------------------------

void BookSQL::bookViewLog() {
    // A refusal here ends the call before anything is changed. Once it has gone through,
    // PageQueryOKSetDone below is reached even when no log could be opened.
    if (!pPageQuery || pPageQuery->PageQueryOKSet() != S_OK) return;
    // The log is text to read whatever the "All Output" box says: it goes
    // into a rich-text view, made for it when the run left a list.
    if (pPageRslt && !pPageRslt->pRichEdit) {
        pPageRslt->bookpageDestroy();
        pPageRslt->bookpageCreate(2);
    }
    const CString name = bookLogGetFile();
    CFile file;
    if (!name.IsEmpty() && pPageRslt && pPageRslt->pRichEdit &&
        file.Open(name, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        std::string text(static_cast<size_t>(file.GetLength()), '\0');
        const UINT read = text.empty() ? 0 : file.Read(text.data(), static_cast<UINT>(text.size()));
        text.resize(read);
        file.Close();
        // The log is plain text: a NUL in it would end the control's text.
        text.erase(std::strlen(text.c_str()));
        pPageRslt->pRichEdit->GetRichEditCtrl().SetWindowText(text.c_str());
    }
    pPageQuery->PageQueryOKSetDone(S_OK);
    if (pPageRslt) {
        pPageRslt->bookpageChange();
        if (pPageRslt->pRichEdit) {
            CRichEditCtrl& control = pPageRslt->pRichEdit->GetRichEditCtrl();
            // Leaves about the last 30 lines in view: with 100 lines the view moves down 70, and
            // with 30 or fewer it stays at the top.
            const int below = control.GetLineCount() - 30;
            if (below > 0) control.LineScroll(below);
        }
    }
}

// ---- Choosing a database file ---------------------------------------------------------------------

LONG BookSQL::FileGetDB(char* path, char* folder) {
    return fileGetDB(path, folder, OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
}

// Without the must-exist flags the user may also name a database that is not there yet.
LONG BookSQL::FileGetDBPath(char* path, char* folder) { return fileGetDB(path, folder, OFN_LONGNAMES); }

// path must hold MAX_PATH characters and a terminated string on entry, because the dialog takes it
// as the first file name shown. folder may be null, but otherwise needs 256 bytes.
LONG BookSQL::fileGetDB(char* path, char* folder, DWORD flags) {
    if (!path) return E_UNEXPECTED;
    BrastowApp.CurrentDir(1);
    // The filter list ends with two NULs: the one written out and the literal's own.
    static const char kFilter[] = "Databases\0*.db\0";
    OPENFILENAME ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_WIN32;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = "";
    ofn.lpstrTitle = "Select Database Location and Name";
    ofn.lpstrDefExt = "db";
    ofn.Flags = flags;
    // A dialog that ends without a file is no choice, whatever its reason.
    LONG hr = E_FAIL;
    if (GetOpenFileName(&ofn) && path[0]) {
        hr = S_OK;
        if (folder) {
            // The chosen file's folder, as the dialog leaves it current.
            std::string chosen(path);
            size_t cut = chosen.find_last_of('\\');
            std::string dir = cut == std::string::npos ? std::string() : chosen.substr(0, cut);
            // For C:\a.db the cut leaves "C:", which would mean the current folder of that drive,
            // so the backslash is put back to name the root.
            if (dir.size() == 2 && dir[1] == ':') dir += '\\';
            std::strncpy(folder, dir.c_str(), 255);
            folder[255] = '\0';
        }
    }
    BrastowApp.CurrentDir(0);
    return hr;
}
