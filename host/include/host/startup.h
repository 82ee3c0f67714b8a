// Starting kestrane40: the command line, the read-only flag of the books, the
// embedded default database on a new machine, the program's folder on drive
// C:, and the main window.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/books.h"

namespace host {

class MainFrame;

struct Options {
    std::optional<bool> readOnly;  // "-RO1" / "-RO0"; the last one given counts
    bool smoke = false;            // "--smoke": start, check and end
    std::vector<std::string> unknown;
};
Options parseOptions(int argc, char** argv);

// The embedded default database, in the form "ConnectStr" stores it.
inline constexpr const char* kDefaultDatabase = "C:\\kestrane40\\Corlith40.db";
inline constexpr const char* kDefaultConnect = "Driver=SQLite3;Database=C:\\kestrane40\\Corlith40.db;";

// "-RO1"/"-RO0" as the books read it: the setting "mfcLabelRO".
void applyReadOnly(const Options& options);

// On a new machine ("ConnectStr" unset or empty): makes the embedded default
// database (keeping one that is there already) and points "ConnectStr" at
// it. False, with the reason, when it could not be made; "ConnectStr" then
// stays as it was. Without `make` (a read-only desk) nothing is made: a
// missing file is false and nothing is written.
bool ensureDatabase(std::string* error = nullptr, bool make = true);

// The program's current folder: "C:\kestrane40" once it exists, else "C:\",
// whatever folder the program was started from.
void enterProgramFolder();

// Fonts and text measured with the real faces (the screen, not the tests').
void useScreenFonts();

// The whole start: the schema registered, read-only flag, database, folder,
// then the main window with the first book of the table. A read-only desk
// ("mfcLabelRO" "1") opens every database connection read-only
// (plat::db::setReadOnly) and makes no default database: without one it says
// which file is missing and writes nothing to drive C: (no folder, no report
// files, no "ConnectStr"). The window, or null when it could not be made.
MainFrame* start(const Options& options, std::vector<BookEntry> books);

}  // namespace host
