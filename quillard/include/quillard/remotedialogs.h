// The report book's two modeless remote order dialogs.
//
// remoteCreate, "Remote File Management" (template 1021): remote order
// definitions are made from the field and source-type lists, saved, read and
// deleted under "\kestrane\Remote\"; Export Remote writes a definition's
// export file through the report book; Import Remote opens remoteImport for
// an exported UoM-order definition. Done posts the owner command 32800, on
// which the owner destroys the dialog through the report book.
//
// remoteImport, "Remote Import" (template 1022): the export file of a
// definition checked against it and read record by record (ImportPass); the
// status shows in the dialog and goes to the status log beside the export
// file. Done posts the owner (the Remote File Management dialog) command
// 1229, on which it destroys this dialog.
#pragma once
#include <memory>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/mfc.h"
#include "quillard/remotedef.h"
#include "quillard/remoteimportpass.h"

class kestraneCDatabase;
class quillardReport;
class remoteImport;

class remoteCreate : public CDialog {
public:
    static constexpr UINT kTemplate = 1021;
    static constexpr int kName = 1211, kExportFile = 1224, kExports = 1225, kImports = 1226;
    static constexpr int kFields = 1209, kFieldAdd = 1024, kFieldRemove = 1028, kRemoteFields = 1210;
    static constexpr int kUp = 1222, kDown = 1221, kLeasesOnly = 1219;
    static constexpr int kSourceTypes = 1212, kSourceTypeAdd = 1025, kSourceTypeRemove = 1029,
                         kRemoteSourceTypes = 1213;
    static constexpr int kExport = 1217, kImport = 1218, kSave = 1208, kDelete = 1220, kReset = 1198, kDone = 1205;
    static constexpr int kRead = 1216, kAddAll = 1200, kMatch = 1201, kMatchSourceTypes = 1202, kCloseImport = 1229;
    // What Done posts the owner.
    static constexpr UINT kCloseCommand = 32800;

    remoteCreate(CWnd* owner, quillardReport* report);
    ~remoteCreate() override;

    // ---- the lists
    virtual void remoteFieldNamesInit();
    virtual void remoteFieldsShow();
    // The definitions of the folder into the name box, without ".rmt": how many.
    virtual int remoteConfigList();

    // ---- commands
    void remoteReset();
    void remoteDone();
    void remoteConfigSave();
    void remoteConfigDelete();
    void remoteConfigRead();
    void remoteConfigSelect();
    void remoteConfigNameEdit();
    void remoteFieldAdd();
    void remoteFieldRemove();
    void remoteFieldUp();
    void remoteFieldDown();
    void remoteFieldsAddAll();
    void remoteFieldsMatch();
    void remoteSourceTypeAdd();
    void remoteSourceTypeRemove();
    void remoteSourceTypesMatch();
    void remoteExport();
    void remoteImportOpen();
    void remoteImportClose();

    // ---- definitions from and into the lists
    // The definition the lists describe, into an open empty file: 0, or
    // E_UNEXPECTED for no field or an entry that cannot be read (nothing written).
    LONG remoteConfigWrite(CFile* file, BOOL uomOrder);
    // Fills the lists from a definition file.
    LONG remoteConfigLoad(CFile* file);
    // The pairs and the leases-only flag from the lists: the fields found.
    int remoteDefFromList(_RemoteDef* definition);
    // The UoM-order fields missing from the remote list, each with "\n".
    CString remoteDefMissingUoMFields();
    // 1 when the definition file uses all ten UoM-order fields, else 0.
    int remoteDefIsUoMOrder(CString path);
    // The export file chosen for a definition (".csv" added): 0, or E_FAIL.
    LONG remoteExportFileGet(_RemoteDef* definition, CString* baseName, CString* file);

    remoteImport* importDialog() const { return m_pImport; }

    CString m_strName;
    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed
    CWnd* m_pOwner = nullptr;
    CString m_strFieldNames[13];
    quillardReport* m_pReport = nullptr;  // borrowed
    remoteImport* m_pImport = nullptr;    // owned while open

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override {}
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }
    void OnDestroy() override;
    void OnFieldsSelChange();
    void OnRemoteFieldsSelChange();
    void OnSourceTypesSelChange();
    void OnRemoteSourceTypesSelChange();
    void OnNameSelChange();
    DECLARE_MESSAGE_MAP()

private:
    // "\kestrane\Remote\" + the name of the box (selected entry first) with
    // every ".rmt" removed and one appended; "" for no name.
    CString chosenDefinitionPath(CString* baseName);
    std::vector<CString> listTexts(int id) const;
    void setLeasesOnlyState();
    // The current remote field one place up (-1) or down (1).
    void moveRemoteField(int step);
    void enable(int id, bool on);
    void freeSourceTypeItems();
};

class remoteImport : public CDialog {
public:
    static constexpr UINT kTemplate = 1022;
    static constexpr int kStart = 1226, kEnd = 1227, kFile = 1230, kStatus = 1233, kKeepLog = 1234;
    // The largest kept status log the dialog shows when it opens, as much as
    // a report's view holds; a larger one is offered to be emptied.
    static constexpr ULONGLONG kLogShownMax = 1048576;

    remoteImport(CWnd* owner, kestraneCDatabase* database, CString definitionPath);
    ~remoteImport() override;

    // The import: check, read and count the export file's records; the
    // definition's import count rises when the pass went through.
    void OnOK() override;
    // Done: the owner is told (command 1229) and reads its definition again.
    void OnCancel() override;
    void remoteImportKeepLog();
    void remoteImportStatusAdd(const CString& text);
    // The water week of today ("WaterWeekDay"), both at 00:00:00.
    void remoteImportRangeInit(CTime* start, CTime* end);
    void remoteImportRangeShow(CTime start, CTime end);
    void remoteImportLogInit();
    // The pass itself: 0, or E_UNEXPECTED when the definition fails its check
    // or has no export file, E_FAIL when the file or the database could not be read.
    LONG remoteImportRun(CString definitionPath);

    CWnd* m_pOwner = nullptr;
    int m_nWeekDay = 1;
    CTime m_tStart, m_tEnd;
    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed
    CString m_strPath;
    _RemoteDef m_def{};
    CString m_strLog, m_strErr;
    quillard::remote::ImportCounts m_counts;
    int m_nKeepLog = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }
    void OnDayState(NMHDR* hdr, LRESULT* result);
    void OnStartSelect(NMHDR* hdr, LRESULT* result);
    void OnEndSelect(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
