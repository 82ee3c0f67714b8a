// A SQLite database file that cannot be opened safely: each kind of damage is
// refused at connect with a message of its own naming the file (one line in
// the diagnostic log), and nothing is written to the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "testsupport/permissions.h"
#include "testsupport/testdatabase.h"
#include "testsupport/testhome.h"

using namespace plat::db;
using testsupport::TestDatabase;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string diagLog() { return bytesOf(plat::diag::path()); }

// A database with rows in it, copied (its journal folded back) to a folder of
// its own: the first connection of the process to that file meets the damage.
std::string copyOfAFilledDatabase(const std::string& name) {
    TestDatabase db = TestDatabase::fresh();
    for (int i = 0; i < 200; ++i)
        db.exec("insert into city (name, stateID) values ('City " + std::to_string(i) + "', 1)");
    Pool::closeIdle(db.connectStr());
    const fs::path copy = fs::path(testsupport::tempDir()) / name / "Corlith40.db";
    fs::create_directories(copy.parent_path());
    fs::copy_file(db.path(), copy);
    return copy.string();
}

std::string refusal(const std::string& file) {
    try {
        Pool::checkout("Driver=SQLite3;Database=" + file + ";");
    } catch (const CDBException& e) {
        return e.m_strError.str();
    }
    return "(opened)";
}

}  // namespace

TEST(DamagedDatabase, EachDamageIsRefusedWithItsOwnMessageAndTheFileIsLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"pages overwritten in the middle",
         [](const std::string& f) { overwrite(f, 5 * 4096, std::string(3 * 4096, '\xA5')); }, "\" is damaged: "},
        {"a text file under its name",
         [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "Cities\nUtah\n"; },
         "\" is not a database: it does not begin as a SQLite database does"},
        {"its header overwritten", [](const std::string& f) { overwrite(f, 0, std::string(16, '\0')); },
         "\" is not a database"},
        {"cut in the middle", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2 / 4096 * 4096); },
         "\" is cut short: it holds "},
        {"cut inside a page", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 1000); },
         "\" is cut short"},
        {"cut inside its header", [](const std::string& f) { fs::resize_file(f, 60); },
         "\" is cut short: it ends inside its header, after 60 bytes."},
        {"cut to nothing", [](const std::string& f) { fs::resize_file(f, 0); },
         "\" is empty: it was cut short to nothing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = copyOfAFilledDatabase(c.name);
        c.damage(file);
        const std::string before = bytesOf(file);
        const std::string said = refusal(file);
        EXPECT_EQ(said.rfind("The database file \"" + file + "\"", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        EXPECT_NE(diagLog().find(said), std::string::npos);
        EXPECT_EQ(refusal(file), said);  // every time, not only at the first connection
        EXPECT_TRUE(bytesOf(file) == before) << "the damaged file was written to";
    }
}

TEST(DamagedDatabase, AFolderThatCannotBeWrittenIsNamedAndTheFileLeftAsItWas) {
    const std::string file = copyOfAFilledDatabase("read-only");
    const std::string folder = fs::path(file).parent_path().string();
    const std::string before = bytesOf(file);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    {
        testsupport::PermissionsApply asAUser;
        const std::string said = refusal(file);
        EXPECT_EQ(said, "The folder \"" + folder + "\" of the database file \"" + file +
                            "\" is read-only (Permission denied): the database writes its journal beside the file, "
                            "so it cannot be opened there.");
    }
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(bytesOf(file) == before);
    // Writable again, it opens.
    Lease lease = Pool::checkout("Driver=SQLite3;Database=" + file + ";");
    Statement st(lease);
    EXPECT_TRUE(st.execute("select count(*) from city"));
}
