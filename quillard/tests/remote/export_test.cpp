// The report book's remote export: a definition file into its export file,
// first line and data lines at the same columns, the file on "Result"; and
// the definitions it refuses to act on.
#include "remotetest.h"

#include "brastow/brastowappinterface.h"
#include "quillard/quillard.h"

using namespace remotetest;

namespace {

class RemoteExport : public RemoteTest {};

}  // namespace

TEST_P(RemoteExport, UserLinesFollowTheHeaderInNameOrder) {
    district();
    ASSERT_EQ(openBook(), S_OK);
    _RemoteDef d = definitionWith({{rd::UserName, 0}, {rd::UserID, 1}, {rd::UoMOrder, 2}});
    setExport(d, "C:\\out\\users.csv");
    const std::string def = saveDefinition("users.rmt", d);
    ASSERT_EQ(report->remoteCreate(def.c_str()), S_OK);
    const std::string expected =
        "UserName,UserID,UoMOrder\r\n"
        "Adams  Ann,2,0.0\r\n"
        "Brown  Bo,3,0.0\r\n"
        "Smith  Jo,1,0.0\r\n";
    EXPECT_EQ(readBytes("C:\\out\\users.csv"), expected);
    // The file as written is what "Result" shows (its view keeps CR for a line end).
    EXPECT_EQ(resultText(), asShown(expected));

    // A second export replaces the file.
    exec("delete from users where userID = 3");
    ASSERT_EQ(report->remoteCreate(def.c_str()), S_OK);
    EXPECT_EQ(readBytes("C:\\out\\users.csv"), "UserName,UserID,UoMOrder\r\nAdams  Ann,2,0.0\r\nSmith  Jo,1,0.0\r\n");
}

TEST_P(RemoteExport, HoldingAndLeaseLinesCarryEveryField) {
    QuillardApp.writeProfileString("DecimalPlaces", "3");
    district();
    ASSERT_EQ(openBook(), S_OK);
    _RemoteDef d = allFields();
    setExport(d, "C:\\out\\all.csv");
    ASSERT_EQ(report->remoteCreate(saveDefinition("all.rmt", d).c_str()), S_OK);
    EXPECT_EQ(
        readBytes("C:\\out\\all.csv"),
        "UserID,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,Shares,Inventory,UoMOrder\r\n"
        "2,Adams  Ann,Bear Creek Irrigation,1,UP,1,,-1,,-1,2.000,1.000,0.0\r\n"
        "2,Adams  Ann,Bear Creek Irrigation,1,UP,1,Adams  Ann:Smith  Jo,1,,-1,3.000,1.500,0.0\r\n"
        "1,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North~South,~12~15,10.000,5.000,0.0\r\n"
        "1,Smith  Jo,Bear Creek Stock,2,UP,1,,-1,~North~South,~12~15,4.000,2.000,0.0\r\n");
}

TEST_P(RemoteExport, SourceTypesAndLeasesOnlyLimitTheLines) {
    district();
    ASSERT_EQ(openBook(), S_OK);
    _RemoteDef d = definitionWith({{rd::UserID, 0}, {rd::SourceID, 1}, {rd::LeaseID, 2}});
    setExport(d, "C:\\out\\limited.csv");
    _RemoteDefSourceType stock{};
    std::strcpy(stock.name, "Bear Creek  Stock");
    stock.watersourcetypeID = 2;
    stock.category = stock.last = -1;
    // Only the second source type: Smith's holding of it, and no lease (its
    // holding is of the first).
    ASSERT_EQ(report->remoteCreate(saveDefinition("limited.rmt", d, {stock}).c_str()), S_OK);
    EXPECT_EQ(readBytes("C:\\out\\limited.csv"), "UserID,SourceID,LeaseID\r\n1,2,-1\r\n");

    // Leases only: the lease line alone.
    d.leasesOnly = 1;
    ASSERT_EQ(report->remoteCreate(saveDefinition("leases.rmt", d).c_str()), S_OK);
    EXPECT_EQ(readBytes("C:\\out\\limited.csv"), "UserID,SourceID,LeaseID\r\n2,1,1\r\n");
}

TEST_P(RemoteExport, ValuesThatWouldBreakALineAreBlanked) {
    quillardtest::District district = builder();
    const LONG smith = district.user("Smith", "Jo\r\nAnn", std::nullopt);
    const LONG creek = district.source("Creek"), irrigation = district.type("Irrigation");
    district.holding(smith, district.sourceType(creek, irrigation), {.shares = 1});
    district.gateUser(district.gate("A~B, C"), smith);
    ASSERT_EQ(openBook(), S_OK);
    _RemoteDef d = definitionWith({{rd::UserName, 0}, {rd::Gate, 1}, {rd::GateID, 2}});
    setExport(d, "C:\\out\\odd.csv");
    ASSERT_EQ(report->remoteCreate(saveDefinition("odd.rmt", d).c_str()), S_OK);
    EXPECT_EQ(readBytes("C:\\out\\odd.csv"), "UserName,Gate,GateID\r\nSmith  Jo  Ann,~A B  C,~1\r\n");
}

TEST_P(RemoteExport, RefusesDefinitionsItCannotTrust) {
    district();
    ASSERT_EQ(openBook(), S_OK);
    // The database file itself, a path outside the export files' kind, a
    // relative path, a missing, empty or damaged definition: no file written.
    const std::string database = db().path();
    writeBytes("C:\\out\\keep.txt", "keep");
    const char* exports[] = {"C:\\out\\keep.txt", "out\\orders.csv", "C:\\out\\..\\orders.csv", ""};
    for (const char* target : exports) {
        _RemoteDef d = definitionWith({{rd::UserID, 0}});
        setExport(d, target);
        EXPECT_EQ(report->remoteCreate(saveDefinition("bad.rmt", d).c_str()), E_FAIL) << target;
    }
    EXPECT_EQ(readBytes("C:\\out\\keep.txt"), "keep");
    EXPECT_FALSE(exists("C:\\orders.csv"));

    writeBytes("C:\\kestrane\\Remote\\empty.rmt", "");
    EXPECT_EQ(report->remoteCreate("C:\\kestrane\\Remote\\empty.rmt"), E_FAIL);
    EXPECT_EQ(report->remoteCreate("C:\\kestrane\\Remote\\missing.rmt"), E_FAIL);
    EXPECT_EQ(report->remoteCreate(""), E_UNEXPECTED);
    if (!database.empty()) {
        _RemoteDef d = definitionWith({{rd::UserID, 0}});
        setExport(d, plat::paths::toWindows(database).c_str());
        const std::string before = readBytes(plat::paths::toWindows(database));
        EXPECT_EQ(report->remoteCreate(saveDefinition("db.rmt", d).c_str()), E_FAIL);
        EXPECT_EQ(readBytes(plat::paths::toWindows(database)).size(), before.size());
    }
}

KESTRANE_ON_EACH_DATABASE(RemoteExport);
