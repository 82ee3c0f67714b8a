// The driver manager's installer library (unixODBC's odbcinst) as the setup
// program uses it: drivers registered in odbcinst.ini, data sources in
// odbc.ini. Each call reports success as true, as the library's own do.
//
// The program's calls all go through odbcInstaller(); a test may put another
// in its place (one that refuses a chosen call) to see what a failure leaves.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace setup {

class OdbcInstaller {
public:
    virtual ~OdbcInstaller() = default;
    // The folder that holds the driver manager's odbcinst.ini.
    virtual bool installDriverManager(std::string* folder);
    virtual bool removeDriverManager(uint32_t* usage);
    // `driverList`: the description, a zero byte, "key=value" pairs each ended
    // by a zero byte, a closing zero byte. `path`: the folder of odbcinst.ini.
    virtual bool installDriver(const std::string& driverList, const std::string& path, uint32_t* usage);
    virtual bool removeDriver(const std::string& name, bool removeDataSources, uint32_t* usage);
    virtual bool writeDataSource(const std::string& dsn, const std::string& driver);
    virtual bool removeDataSource(const std::string& dsn);
    // A value in "odbc.ini" (the data sources) or "odbcinst.ini" (the drivers).
    virtual bool writeValue(const std::string& section, const std::string& key, const std::string& value,
                            const std::string& file);
    // The keys and values of a section, in order; empty when there is none.
    virtual std::vector<std::pair<std::string, std::string>> section(const std::string& name, const std::string& file);
    // The installer's first error record, or "".
    virtual std::string lastError();
};

OdbcInstaller& odbcInstaller();
// Puts `installer` in place of the library's own calls; null restores them.
void setOdbcInstaller(OdbcInstaller* installer);

}  // namespace setup
