// The report book's remote order export: a definition file into its export
// file, the first line written here and the data lines by report 1000.
#include <string>

#include "report/reportcolumns.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "platform/files.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedef.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportids.h"
#include "reportframe.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;

namespace rd = quillard::remote;

// Turns a definition file into an export file in three steps. remoteCreate reads the definition
// and checks the target path, remoteCreateSQL supplies the select with its column count, and
// remoteCreateFile opens the file, writes the header line and runs the report over the select. A
// _ReportIDRemoteOut record carries the open file and the definition into the report, and its
// failed flag carries a failure back. A good result is then read from disk again and shown on the
// result page.
void quillardReport::remoteDefInit(_RemoteDef* definition) { rd::defInit(definition); }

LONG quillardReport::remoteCreate(CString definitionFile) {
    if (definitionFile.IsEmpty()) return E_UNEXPECTED;
    rd::Definition def;
    if (rd::readDefinition(definitionFile, &def) != rd::ReadResult::Read) return E_FAIL;
    if (!rd::exportPathUsable(rd::exportFileName(def.header).str())) return E_FAIL;
    LONG columns = 0;
    // data() of an empty vector need not be null, so an empty list is passed on as an explicit
    // null. The pointer borrows from def, which lives until the export is done.
    _RemoteDefSourceType* sourceTypes = def.sourceTypes.empty() ? nullptr : def.sourceTypes.data();
    const CString sql = remoteCreateSQL(&def.header, sourceTypes, &columns);
    if (sql.IsEmpty() || columns < 1) return E_FAIL;
    return remoteCreateFile(sql, &def.header, sourceTypes, columns);
}

// Report 1000 (columns: reportcolumns.h, remoteexport).
CString quillardReport::remoteCreateSQL(_RemoteDef*, _RemoteDefSourceType*, LONG* columns) {
    if (columns) *columns = quillard::reportcolumns::remoteexport::Count;
    // userID closes the sort, so holders with the same name come out in a fixed order.
    return "select nameL, nameF, nameM, userID from users order by " KESTRANE_NAME_ORDER("") ", userID;";
}

LONG quillardReport::remoteCreateFile(CString sql, _RemoteDef* definition, _RemoteDefSourceType* sourceTypes,
                                      LONG columns) {
    if (!definition || sql.IsEmpty()) return E_UNEXPECTED;
    const CString path = rd::exportFileName(*definition);
    // Only ever a ".csv" file at an absolute path: nothing else is replaced.
    if (!rd::exportPathUsable(path.str())) return E_UNEXPECTED;
    CFile file;
    // modeCreate empties an existing file at once, so a failure further down leaves a header or
    // part of the rows, not the earlier export.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyRead))
        return E_UNEXPECTED;

    // From here on a failure is kept in result instead of returned, so that the close below is
    // reached and can itself turn the result to E_FAIL.
    LONG result = S_OK;
    _ReportIDRemoteOut record;
    record.remoteDef = definition;
    record.sourceTypes = sourceTypes;
    record.columns = static_cast<int32_t>(columns);
    record.outputFile = &file;
    try {
        const CString header = rd::headerLine(*definition);
        // The 2 counts the CR LF, and no terminating null is written: a header of 40 characters
        // makes 42 bytes.
        if (!header.IsEmpty()) file.Write((header + "\r\n").GetString(), static_cast<UINT>(header.GetLength() + 2));
    } catch (const CFileException&) {
        result = E_FAIL;
    }

    if (result == S_OK && (!m_pBook || !m_pDatabase || !pMfcSQL)) result = E_FAIL;
    if (result == S_OK) {
        LONG hr = S_OK;
        quillardbookReport writer(this, pMfcSQL, m_pDatabase, static_cast<bookpageSQLReport*>(nullptr), &hr);
        if (hr != S_OK) {
            result = E_FAIL;
        } else {
            {
                // The inner block ends the streaming first and the run frame second, both before
                // the failed flag is read and the page is told of the change.
                quillard::reportframe::RunFrame run(pMfcSQL, &writer, reportid::RemoteExport);
                // Every holder, a line each: the rows stream as the reports' table says.
                const quillard::reportframe::StreamedReads streamed(*pMfcSQL,
                                                                    quillard::reports::streams(reportid::RemoteExport));
                // The record must be set before the select runs, since it holds the file that the
                // rows go to.
                writer.reportSetParm(&record);
                LONG rows = 0;
                writer.reportExecFromSQL(sql, &rows);
            }
            if (record.failed) result = E_FAIL;
            if (pPageRslt) pPageRslt->bookpageChange();
        }
    }
    try {
        file.Close();
    } catch (const CFileException&) {
        result = E_FAIL;
    }

    // The user sees the file as written on "Result".
    if (result == S_OK && pPageRslt && pPageRslt->pRichEdit) {
        // Showing the text is extra: if this open or read fails, the export still counts as done.
        CFile written;
        if (written.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) {
            try {
                std::string text(static_cast<std::size_t>(written.GetLength()), '\0');
                // Cut to the bytes really read, so no padding nulls remain at the end.
                text.resize(written.Read(text.data(), static_cast<UINT>(text.size())));
                if (!text.empty()) pPageRslt->pRichEdit->GetRichEditCtrl().SetWindowText(text.c_str());
            } catch (const CFileException&) {
            }
        }
    }
    return result;
}

LONG quillardReport::remoteFileGet(const char* extension, const char* filterName, char* file, char* folder) {
    if (!m_pDatabase) return E_FAIL;
    return m_pDatabase->FileGetRemote(extension, filterName, file, folder);
}
