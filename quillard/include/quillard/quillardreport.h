// quillardReport: the report book, the office's second window. The four
// report pages ("Reports", "User Reports", "Meter Reports",
// "Assessments/Billing", tabs 0 to 3) stand in front of the SQL console's
// pages ("Result" 4, "Settings" 5, "Query" 6); the console's engine runs the
// statements. It works on the data book's database object, which it borrows:
// destroy the report book before the data book.
#pragma once
#include "brastow/booksql.h"

class CDialog;
class kestraneCDatabase;
class quillardbook;
struct _RemoteDef;
struct _RemoteDefSourceType;

class quillardReport : public BookSQL {
public:
    // The full book: the console's connection, the report pages, the console
    // pages, tab 0 on view. *result: the console's failure, or E_FAIL when
    // there is no data book (or it has no database object) or a report page
    // cannot be made; then no further page is made and no tab is chosen.
    quillardReport(CWnd* parent, UINT id, quillardbook* dataBook, LONG* result);
    // No window, no pages, no database object; report tabs 0 to 3.
    explicit quillardReport(CWnd* parent);
    ~quillardReport() override;

    // Deletes every page (the database object and the data book stay).
    void Destroy() override;
    void bookShow(BOOL show) override;
    // Makes the report pages that do not exist yet, then the console pages.
    void bookSQLSetBookPages(LONG* result) override;
    // The console's numbers; the report pages go to tabs 0 to 3.
    void bookSQLSetPageNumbers(int query, int result, int settings, int fourth) override;
    // The console's numbers, then the report pages'; the page count becomes 8.
    virtual void bookSQLSetPageNumbers(int query, int result, int settings, int fourth, int report, int reportUser,
                                       int reportMeter, int assessment);
    // Around each run of the console's engine; S_OK, so every run goes ahead.
    LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows) override;
    LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) override;

    // Closes the remote file dialog, when it is open.
    virtual void remoteDestroy();

    // ---- remote order export (remoteexport.cpp)
    // Writes the export file a definition file names: 0; E_UNEXPECTED for no
    // name; E_FAIL for a definition that cannot be read, is empty, or names
    // no usable export file (an absolute path of a ".csv" file), or for a
    // run that could not write its lines.
    virtual LONG remoteCreate(CString definitionFile);
    // Shows the Remote File Management dialog (made when there is none or
    // its window was closed): 0.
    virtual LONG remoteCreate(CWnd* parent);
    LONG remoteCreateDlg(CWnd* parent);
    void remoteDestroyDlg() { remoteDestroy(); }
    // The user statement of the export; *columns = 4.
    virtual CString remoteCreateSQL(_RemoteDef* definition, _RemoteDefSourceType* sourceTypes, LONG* columns);
    // Creates (or empties) the export file, writes its first line and runs
    // report 1000 for the data lines; the file then shows on "Result".
    virtual LONG remoteCreateFile(CString sql, _RemoteDef* definition, _RemoteDefSourceType* sourceTypes, LONG columns);
    // The open-file dialog for a remote file: 0, or E_FAIL when cancelled.
    LONG remoteFileGet(const char* extension, const char* filterName, char* file, char* folder);
    // Every byte zero, every column -1.
    static void remoteDefInit(_RemoteDef* definition);

    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed: the data book's
    quillardbook* m_pBook = nullptr;           // borrowed
    bookpage* m_pPageReport = nullptr;         // owned
    int m_nPageReport = 0;
    bookpage* m_pPageReportUser = nullptr;  // owned
    int m_nPageReportUser = 1;
    bookpage* m_pPageReportMeter = nullptr;  // owned
    int m_nPageReportMeter = 2;
    bookpage* m_pPageAssessment = nullptr;  // owned
    int m_nPageAssessment = 3;
    CDialog* m_pRemoteDialog = nullptr;  // owned; the remote file dialog while open

    // The report pages in tab order: caption, page and its tab number.
    struct PageSlot {
        const char* caption;
        bookpage* quillardReport::*page;
        int quillardReport::*number;
    };
    static const PageSlot kPages[4];

private:
    // Makes one report page at its number; E_FAIL (and no page) when it fails.
    LONG makePage(const PageSlot& slot);
};
