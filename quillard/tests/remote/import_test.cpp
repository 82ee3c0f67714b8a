// The import pass over an export file: its first-line check, each record
// decided and counted, every anomaly of the file logged, the error file, the
// database untouched; and a database that fails in the middle of the checks.
#include "remotetest.h"

#include "platform/dbconnection.h"
#include "quillard/remoteimportpass.h"
#include "testsupport/faults.h"

using namespace remotetest;

namespace {

// The field names in the order allFields() gives them. The import compares the first line of the
// file with the definition, so the two must stay in step.
const std::string kFieldLine =
    "UserID,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,Shares,Inventory,UoMOrder";

// Runs the import pass directly on a data book, without dialogs or a report. Each test writes its
// own orders.csv and then calls run().
class RemoteImportPass : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        if (IsSkipped()) return;
        district();
        data = std::make_unique<quillardtest::DataBook>(db());
        ASSERT_EQ(data->result(), 0);
        definition = allFields();
        setExport(definition, "C:\\out\\orders.csv");
    }
    // One pass over the current export file. The status text is cleared first and the counts are
    // replaced afterwards, so a test may call it repeatedly and see the last run alone.
    rd::ImportOutcome run() {
        status.clear();
        rd::ImportPass pass(&data->database(), definition, [&](const CString& text) { status += text.str() + "\n"; });
        // The range is the week from Sunday 4 to Saturday 10 January 2026.
        const rd::ImportOutcome outcome = pass.run(CTime(2026, 1, 4, 0, 0, 0), CTime(2026, 1, 10, 0, 0, 0));
        counts = pass.counts();
        return outcome;
    }

    _RemoteDef definition{};
    std::string status;
    rd::ImportCounts counts;
};

}  // namespace

TEST_P(RemoteImportPass, AFileWithOnlyItsFieldLineGivesAnAllZeroSummary) {
    writeBytes("C:\\out\\orders.csv", kFieldLine + "\r\n");
    ASSERT_EQ(run(), rd::ImportOutcome::Checked);
    EXPECT_NE(status.find("Importing file format :\r\n" + kFieldLine), std::string::npos) << status;
    EXPECT_NE(
        status.find("Processed 0 records.\r\nUoMOrder 0.0 records ( unprocessed ) : 0\r\nRecords Successful : 0\r\n"
                    "Successful Source Type Orders checked : 0\r\nSuccessful Lease Orders checked : 0\r\n"
                    "Records in Error : 0\r\nRecords in Warning : 0"),
        std::string::npos)
        << status;
    // The status log holds what the box was told.
    EXPECT_NE(readBytes("C:\\out\\orders.csv.log").find("Records in Warning : 0"), std::string::npos);
    // Without a record in error not even the field line is written to the error file.
    EXPECT_EQ(readBytes("C:\\out\\orders.csv.err"), "");
}

TEST_P(RemoteImportPass, EachRecordIsDecidedAndEveryAnomalyOfTheFileIsLogged) {
    // Nine lines, each decided differently: an order on a holding, one on a lease, a 0.0, an
    // unknown user, a lease that is not this user's, a line too long, a blank line, an order that
    // is no number, and a last line without its line end.
    const std::string good = "1,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North~South,~12~15,10.00,5.00,2.5";
    const std::string lease = "2,Adams  Ann,Bear Creek Irrigation,1,UP,1,Adams  Ann:Smith  Jo,1,,-1,3.00,1.50,1";
    const std::string zero = "2,Adams  Ann,Bear Creek Irrigation,1,UP,1,,-1,,-1,2.00,1.00,0.0";
    const std::string nobody = "99,Nobody,Bear Creek Irrigation,1,UP,1,,-1,~North,~12,1.00,1.00,4";
    const std::string notTheirs =
        "1,Smith  Jo,Bear Creek Irrigation,1,UP,1,Smith  Jo:Smith  Jo,1,~North,~12,1.00,1.00,2";
    const std::string notANumber = "1,Smith  Jo,Bear Creek Stock,2,UP,1,,-1,~North,~12,4.00,2.00,lots";
    const std::string last = "1,Smith  Jo,Bear Creek Stock,2,UP,1,,-1,~North,~12,4.00,2.00,3";
    writeBytes("C:\\out\\orders.csv", kFieldLine + "\r\n" + good + "\r\n" + lease + "\r\n" + zero + "\r\n" + nobody +
                                          "\r\n" + notTheirs + "\r\n" + std::string(600, 'x') + "\r\n\r\n" +
                                          notANumber + "\r\n" + last);
    const auto before = testsupport::everyRow(db());
    ASSERT_EQ(run(), rd::ImportOutcome::Checked);
    EXPECT_EQ(counts.successful, 2);
    EXPECT_EQ(counts.sourceTypeOrders, 1);
    EXPECT_EQ(counts.leaseOrders, 1);
    // A warning does not take a record out of the successful ones: the lease order is counted in
    // both.
    EXPECT_EQ(counts.inWarning, 1);  // the lessee has no gate
    EXPECT_EQ(counts.unprocessed, 1);
    EXPECT_EQ(counts.inError, 6);
    // 2 successful, 1 unprocessed and 6 in error make 9. The warning is not added, since its
    // record is already among the successful.
    EXPECT_EQ(counts.processed(), 9);
    for (const char* logged :
         {"**WARNING : Import Record Field Warning(s) ( Lease )  - GateID",
          "**ERROR : Import Record in Error - UserID ( Source Type )  : ",
          "**ERROR : Import Record in Error - LeaseID ( Lease )  : ",
          "**ERROR : Import Line longer than 509 characters", "**ERROR : Import Line blank before the end of the file",
          "**ERROR : Import Line without CR LF at the end of the file",
          "Matching record found in : C:\\out\\orders.csv.err", "Records in Error : 6"})
        EXPECT_NE(status.find(logged), std::string::npos) << logged << "\n" << status;
    // The error file can be corrected and imported again: the field line, then each line in error.
    EXPECT_EQ(readBytes("C:\\out\\orders.csv.err"),
              kFieldLine + "\r\n" + nobody + "\r\n" + notTheirs + "\r\n" + notANumber + "\r\n" + last + "\r\n");
    // Checked, never written.
    EXPECT_EQ(testsupport::everyRow(db()), before);
}

TEST_P(RemoteImportPass, ANumberOutOfRangePutsItsLineInError) {
    // Twenty digits, too large even for 64 bits. Other cases lie one step outside the 32-bit
    // range: -2147483649 and 2147483648. The 400 nines exceed what a double can hold.
    const std::string huge = "99999999999999999999";
    struct Case {
        std::string line, logged;
    } cases[] = {
        {huge + ",Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North,~12,1.00,1.00,2", "UserID is out of range"},
        {"1,Smith  Jo,Bear Creek Irrigation," + huge + ",UP,1,,-1,~North,~12,1.00,1.00,2", "SourceID is out of range"},
        {"1,Smith  Jo,Bear Creek Irrigation,1,UP,-2147483649,,-1,~North,~12,1.00,1.00,2", "CategoryID is out of range"},
        {"1,Smith  Jo,Bear Creek Irrigation,1,UP,1,Smith  Jo:Smith  Jo," + huge + ",~North,~12,1.00,1.00,2",
         "LeaseID is out of range"},
        {"1,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North~South,~2147483648~12,1.00,1.00,2",
         "GateID is out of range"},
        {"1,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North,~12,1.00,1.00," + std::string(400, '9'),
         "UoMOrder is out of range"},
    };
    // The largest id is in range: it names no user.
    const std::string largest = "2147483647,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North,~12,1.00,1.00,2";
    for (const Case& c : cases) {
        writeBytes("C:\\out\\orders.csv", kFieldLine + "\r\n" + c.line + "\r\n" + largest + "\r\n");
        ASSERT_EQ(run(), rd::ImportOutcome::Checked) << c.line;
        // Both lines fail, but for different reasons: the first for its range, the second because
        // 2147483647 is a valid number that names no user. The messages checked below tell them
        // apart.
        EXPECT_EQ(counts.inError, 2) << c.line;
        EXPECT_EQ(counts.successful, 0) << c.line;
        EXPECT_NE(status.find("**ERROR : Import Record in Error - " + c.logged), std::string::npos) << status;
        EXPECT_NE(status.find("**ERROR : Import Record in Error - UserID ( Source Type )  : \r\n" + largest),
                  std::string::npos)
            << status;
        EXPECT_EQ(readBytes("C:\\out\\orders.csv.err"), kFieldLine + "\r\n" + c.line + "\r\n" + largest + "\r\n");
    }
}

TEST_P(RemoteImportPass, AFileThatDoesNotMatchItsDefinitionIsRefused) {
    // Two fields swapped, a name in the wrong case, a line that ends too early and an empty one.
    // The comparison is by position and exact spelling.
    const std::string lines[] = {
        "UserName,UserID,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,Shares,Inventory,UoMOrder",
        "userid,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,Shares,Inventory,UoMOrder",
        "UserID,UserName,Source",
        "",
    };
    for (const std::string& first : lines) {
        writeBytes("C:\\out\\orders.csv", first + "\r\n1,Smith  Jo\r\n");
        EXPECT_EQ(run(), rd::ImportOutcome::Invalid) << first;
        // The refusal comes before the data line is looked at, so nothing is counted.
        EXPECT_EQ(counts.processed(), 0);
    }
    // Later fields of the first line are not the definition's concern.
    writeBytes("C:\\out\\orders.csv", kFieldLine + ",Remarks\r\n");
    EXPECT_EQ(run(), rd::ImportOutcome::Checked);
}

TEST_P(RemoteImportPass, WritesNothingBesideAFileThatIsNoExportFile) {
    // A definition naming the database itself, or a missing export file.
    const std::string database = plat::paths::toWindows(db().path());
    for (const std::string& target : {database, std::string("C:\\out\\missing.csv")}) {
        // A database without a file of its own has an empty path, which leaves just the missing
        // file to try.
        if (target.empty()) continue;
        setExport(definition, target.c_str());
        EXPECT_EQ(run(), rd::ImportOutcome::Invalid) << target;
        // The log and error files take their names from the export path, so an unchecked path
        // would put them beside the database.
        EXPECT_FALSE(exists(target + ".log")) << target;
        EXPECT_FALSE(exists(target + ".err")) << target;
    }
}

TEST_P(RemoteImportPass, ADatabaseThatFailsDuringTheChecksCountsNothing) {
    const std::string good = "1,Smith  Jo,Bear Creek Irrigation,1,UP,1,,-1,~North~South,~12~15,10.00,5.00,2.5";
    const std::string lease = "2,Adams  Ann,Bear Creek Irrigation,1,UP,1,Adams  Ann:Smith  Jo,1,,-1,3.00,1.50,1";
    writeBytes("C:\\out\\orders.csv", kFieldLine + "\r\n" + good + "\r\n" + lease + "\r\n");
    rd::ImportOutcome outcome{};
    // The body is run again and again, each time with the database failing at another point, and
    // ends with a run that has no failure. The export file is not changed in between.
    const int points = testsupport::atEachFailurePoint(db(), [&] {
        outcome = run();
        // A failure once every check was read (ending the unit) leaves the counts standing.
        if (plat::db::faults::fired() && plat::db::faults::firedSql() != "ROLLBACK") {
            EXPECT_EQ(outcome, rd::ImportOutcome::DatabaseFailed) << plat::db::faults::firedSql();
            EXPECT_EQ(counts.processed(), 0);
            EXPECT_NE(status.find("nothing was counted"), std::string::npos);
        }
    });
    // Guards against a test that passes because no failure was ever tried.
    EXPECT_GT(points, 0);
    // The last run, without a failure, checks both records.
    EXPECT_EQ(outcome, rd::ImportOutcome::Checked);
    EXPECT_EQ(counts.successful, 2);
}

KESTRANE_ON_EACH_DATABASE(RemoteImportPass);
