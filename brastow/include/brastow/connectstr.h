// Connect-string templates and the editing of a connect string for a chosen
// database: the text side of CBrastowApp's connect-string operations, kept
// apart so every program that builds connect strings builds them this way.
// Connect strings are read and written with the platform's ConnectString.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brastow::connectstr {
// Template file "mfcConnectStrings.txt": one template per line ended by a line
// feed; the first character is the number (a non-digit counts as 0), three
// characters are skipped, the rest is the connect string. Carriage returns
// are dropped, a last line without a line feed is not used and a null byte
// ends the text. The first line of the number wins.
std::optional<std::string> templateInText(std::string_view text, int number);

// The built-in template of a number: 0 and 2 to 5 our SQLite database,
// 1 and every other number our PostgreSQL database.
std::string builtInTemplate(int number);

// True when the connect string names one of our drivers: SQLite3 or PostgreSQL.
bool isOurDriver(std::string_view connect);

// The connect string of `databasePath` built on a template. For our drivers
// only "Database" is set (appended when missing), and the keys the platform
// adds at connect time are left out. For other drivers "DBQ" is set,
// "FILEDSN" becomes the path plus ".dsn" (when missing, the path's drive root
// is appended) and "DefaultDir" the default folder (when missing, the path's
// folder `pathFolder` when it could be split, else the default folder is
// appended). An empty template stays empty.
std::string forDatabase(std::string_view templ, std::string_view databasePath, std::string_view defaultFolder,
                        const std::optional<std::string>& pathFolder);
}  // namespace brastow::connectstr
