// The report SQL files of the "Reports" page. They are the system's own,
// kept in the source tree (quillard/reports/) and carried in the library;
// kestrane40's start puts each one that is missing, or left as an earlier
// version wrote it, into the Reports folder of the install drive, from where
// the report runner reads them.
#pragma once
#include <span>
#include <string>

#include "platform/types.h"

namespace quillard {

// The folder of the report files on the install drive ("InstallDrive").
inline constexpr const char* kReportFolder = "\\Kestrane40\\Reports";

struct ReportFile {
    LONG id;           // the report
    const char* name;  // the file's name in the folder
    const char* text;  // its statements
};

// The eight files, by report id.
std::span<const ReportFile> reportFiles();
// The file of a report, or null.
const ReportFile* reportFile(LONG id);
// Writes each file that the install drive's Reports folder lacks, or that
// still holds the text an earlier version wrote there (a file the office
// edited is never replaced): the number written, or -1 with the cause when
// the folder cannot be made or a file cannot be written.
int installReportFiles(std::string* error);

}  // namespace quillard
