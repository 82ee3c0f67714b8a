// The Remote File Management and Remote Import dialogs as the office uses
// them: definitions saved from the lists, listed and refused; an export and
// its import with their counts and messages; the import's log kept or
// cleared; the dialogs closed through their owners.
#include "remotetest.h"

#include "brastow/brastowappinterface.h"
#include "quillard/quillard.h"
#include "quillard/remotedialogs.h"
#include "runwatch.h"
#include "testsupport/commondialogs.h"
#include "testsupport/faults.h"

using namespace remotetest;
using testsupport::Dialog;
using testsupport::Items;

namespace {

// Control ids of the management dialog. 1226 is used again below as the start date of the import
// dialog, so an id means something only together with the Dialog it is looked up in.
constexpr int kName = 1211, kFields = 1209, kFieldAdd = 1024, kRemote = 1210, kSourceTypes = 1212,
              kSourceTypeAdd = 1025, kExport = 1217, kImport = 1218, kSave = 1208, kDelete = 1220, kDone = 1205,
              kExports = 1225, kImports = 1226, kExportFile = 1224;
constexpr int kStart = 1226, kEnd = 1227, kStatus = 1233, kKeepLog = 1234;

// Each test starts from the district's records and an open report book. The report owns the
// management dialog and that dialog owns the import dialog, so the tests reach both through the
// report.
class RemoteDialogs : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // district would be built on a database that is not there.
        if (IsSkipped()) return;
        district();
        ASSERT_EQ(openBook(), S_OK);
    }
    // Opens the dialog with the frame as its owner and pumps the messages before wrapping its
    // window. A second call within a test needs remoteDestroy() first if it is to get a new
    // dialog.
    Dialog manager() {
        report->remoteCreate(&frame);
        desk.pump();
        return Dialog(report->m_pRemoteDialog->m_hWnd);
    }
    // Valid only while the dialog is open: after remoteDestroy() the pointer is null. The cast is
    // unchecked.
    remoteCreate& managerObject() { return *static_cast<remoteCreate*>(report->m_pRemoteDialog); }
    // Adds one field per click, in the order given. A name has to be in the list of fields still
    // to be chosen, so one already added cannot be added again.
    void addFields(Dialog& d, std::initializer_list<const char*> names) {
        for (const char* name : names) d.select(kFields, name).click(kFieldAdd);
    }
    // Reduces the boxes shown so far to caption and text, so that a whole box can be compared at
    // once.
    std::vector<std::pair<std::string, std::string>> boxes() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& b : desk.boxes()) shown.emplace_back(b.caption, b.text);
        return shown;
    }
    // A UoM-order definition already exported to C:\out\orders.csv.
    std::string exported(int exports, int imports) {
        // Only the definition is written here, with its counts. A test that needs orders.csv
        // itself writes it separately, with the content it wants to try.
        _RemoteDef d = allFields();
        setExport(d, "C:\\out\\orders.csv");
        d.exportCount = exports;
        d.importCount = imports;
        return saveDefinition("orders.rmt", d);
    }
};

}  // namespace

TEST_P(RemoteDialogs, SavesDefinitionsAsTheListsDescribeThem) {
    Dialog d = manager();
    EXPECT_EQ(d.items(kFields), (Items{"UserID", "UserName", "Source", "SourceID", "Category", "CategoryID", "Lease",
                                       "LeaseID", "Gate", "GateID", "Shares", "Inventory", "UoMOrder"}));
    EXPECT_EQ(d.items(kSourceTypes), (Items{"Bear Creek  Irrigation", "Bear Creek  Stock"}));
    // Save starts disabled. It is checked again once fields, a source type and a name have been
    // given.
    EXPECT_FALSE(d.enabled(kSave));

    // UoMOrder without the other UoM-order fields: asked, and saved without it.
    addFields(d, {"UserID", "UoMOrder", "Source"});
    d.select(kSourceTypes, "Bear Creek  Stock").click(kSourceTypeAdd);
    d.type(kName, "abc.rmt");
    ASSERT_TRUE(d.enabled(kSave));
    // The answer is set before the click because the question comes up while the click is still
    // being handled.
    desk.answer(IDYES);
    d.click(kSave);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "UoMOrder missing fields");
    // Of the ten UoM-order fields UserID, Source and UoMOrder were chosen, so the other seven are
    // listed. Gate, GateID and Shares are not required and must not appear.
    EXPECT_NE(desk.boxes()[0].text.find("must be added :\n\nUserName\nSourceID\nCategory\nCategoryID\nLease\nLeaseID\n"
                                        "Inventory\n\nUoMOrder will be removed"),
              std::string::npos);
    EXPECT_NE(desk.boxes()[0].text.find("Proceed to save without UoMOrder ?\n"), std::string::npos);
    EXPECT_EQ(boxes()[1],
              std::make_pair(std::string("abc.rmt.rmt"), std::string("Remote file successfully created.\n\n")));

    // The expected file: with UoMOrder dropped, UserID keeps column 0 and Source column 1. The
    // kind is -1, as this is no longer a UoM-order definition, and one source type record follows
    // the header.
    _RemoteDef header = definitionWith({{rd::UserID, 0}, {rd::Source, 1}});
    header.kind = -1;
    header.sourceTypeCount = 1;
    // The braces zero the whole record, so the bytes after the name are known and the file can be
    // compared byte for byte.
    _RemoteDefSourceType stock{};
    std::strcpy(stock.name, "Bear Creek  Stock");
    stock.watersourcetypeID = 2;
    stock.category = stock.last = -1;
    EXPECT_EQ(readBytes("C:\\kestrane\\Remote\\abc.rmt.rmt"), rd::encode(header) + rd::encode(stock));
    // Listed without its extension; the dialog is back at its start.
    EXPECT_EQ(d.items(kName), (Items{"abc"}));
    // A successful save clears the chosen fields, which is why the next part of the test adds its
    // fields from the beginning.
    EXPECT_TRUE(d.items(kRemote).empty());

    // All ten UoM-order fields: a UoM-order definition, no question asked.
    desk.clearBoxes();
    addFields(d, {"UserID", "UserName", "Source", "SourceID", "Category", "CategoryID", "Lease", "LeaseID", "Inventory",
                  "UoMOrder"});
    d.type(kName, "uom");
    d.click(kSave);
    ASSERT_EQ(desk.boxes().size(), 1u);
    // The first four bytes are 1 in little-endian order. The length is passed to the string
    // because its zero bytes would otherwise end it after the first character.
    EXPECT_EQ(readBytes("C:\\kestrane\\Remote\\uom.rmt").substr(0, 4), std::string("\1\0\0\0", 4));
    EXPECT_EQ(d.items(kName), (Items{"abc", "uom"}));

    // Choosing a definition loads its lists back in column order.
    d.select(kName, "uom");
    EXPECT_EQ(d.items(kRemote), (Items{"UserID", "UserName", "Source", "SourceID", "Category", "CategoryID", "Lease",
                                       "LeaseID", "Inventory", "UoMOrder"}));
    // A field stands in one of the two lists: ten of the thirteen are chosen, so the three others
    // are left to add.
    EXPECT_EQ(d.items(kFields), (Items{"Gate", "GateID", "Shares"}));
    EXPECT_TRUE(d.enabled(1219));  // Leases Only, with Lease among the fields
    EXPECT_TRUE(d.enabled(kExport));
    EXPECT_TRUE(d.enabled(kDelete));
}

TEST_P(RemoteDialogs, RefusesNamesThatAreNotPlainNames) {
    Dialog d = manager();
    addFields(d, {"UserID"});
    // A step to the parent, a subdirectory, a drive prefix and two dots inside a name. Each is to
    // be refused with a single box, so the boxes are cleared on every round.
    for (const char* name : {"..\\evil", "sub/evil", "C:evil", "a..b"}) {
        desk.clearBoxes();
        d.type(kName, name);
        d.click(kSave);
        ASSERT_EQ(desk.boxes().size(), 1u) << name;
        EXPECT_EQ(desk.boxes()[0].caption, "File Error");
        EXPECT_NE(desk.boxes()[0].text.find("Ensure there are no special characters"), std::string::npos);
    }
    // A refusal must come before anything is created: neither a file one directory up nor the
    // subdirectory may be left behind.
    EXPECT_FALSE(exists("C:\\kestrane\\evil.rmt"));
    EXPECT_FALSE(exists("C:\\kestrane\\Remote\\sub"));
}

TEST_P(RemoteDialogs, SavingOverADefinitionRemovesItsOldExportOnlyOnceTheNewOneStands) {
    // Only the presence of this file matters to the test; its content is not compared.
    writeBytes("C:\\out\\orders.csv", "UserID\r\n");
    const std::string database = plat::paths::toWindows(db().path());
    _RemoteDef old = definitionWith({{rd::UserID, 0}});
    setExport(old, "C:\\out\\orders.csv");
    saveDefinition("orders.rmt", old);
    _RemoteDef onDatabase = definitionWith({{rd::UserID, 0}});
    setExport(onDatabase, database.c_str());
    saveDefinition("ondb.rmt", onDatabase);
    // The path is empty when the database has no file of its own; the part of the test on ondb.rmt
    // is then passed over.
    const std::string databaseBytes = database.empty() ? "" : readBytes(database);

    Dialog d = manager();
    // No field: the question, then the refusal; the export stays.
    d.type(kName, "orders");
    // The overwrite question comes before the check for fields, so even a Yes ends in the refusal.
    // The old export must survive that, since no new definition has replaced the old one.
    desk.answer(IDYES);
    d.click(kSave);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "File Exists");
    EXPECT_NE(desk.boxes()[0].text.find("Exported Remote File : C:\\out\\orders.csv\n\n"), std::string::npos);
    EXPECT_NE(desk.boxes()[0].text.find("Overwrite it ?\n"), std::string::npos);
    EXPECT_EQ(desk.boxes()[1].caption, "Missing Fields");
    EXPECT_TRUE(exists("C:\\out\\orders.csv"));

    // No: nothing written, nothing shown after the question.
    desk.clearBoxes();
    // The name typed above is still in the dialog after the refusal, so adding a field is enough
    // to try again.
    addFields(d, {"UserName"});
    desk.answer(IDNO);
    d.click(kSave);
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(readBytes("C:\\kestrane\\Remote\\orders.rmt"), rd::encode(old));

    // Yes with fields: the new definition, then the old export goes.
    desk.clearBoxes();
    // The No changed nothing in the dialog either: the same name and field are saved by this click
    // without being entered again.
    desk.answer(IDYES);
    d.click(kSave);
    // The file now holds UserName in column 0 and no export path, where the old one held UserID
    // and orders.csv.
    EXPECT_EQ(readBytes("C:\\kestrane\\Remote\\orders.rmt"), rd::encode([] {
                  _RemoteDef h = definitionWith({{rd::UserName, 0}});
                  h.kind = -1;
                  return h;
              }()));
    EXPECT_FALSE(exists("C:\\out\\orders.csv"));

    // A definition naming the database as its export: saved over and
    // deleted, the database file stays as it was.
    if (!database.empty()) {
        desk.clearBoxes();
        // The save before this one succeeded and cleared the dialog, so a field has to be chosen
        // again.
        addFields(d, {"UserID"});
        d.type(kName, "ondb");
        desk.answer(IDYES);
        d.click(kSave);
        d.select(kName, "ondb");
        // Each answer serves one question, so the deletion gets its own Yes after the one used for
        // saving over the definition.
        desk.answer(IDYES);
        d.click(kDelete);
        EXPECT_FALSE(exists("C:\\kestrane\\Remote\\ondb.rmt"));
        EXPECT_EQ(readBytes(database).size(), databaseBytes.size());
        // No log may appear beside the database either, as one would beside a real export file.
        EXPECT_FALSE(exists(database + ".log"));
    }
}

TEST_P(RemoteDialogs, ExportsAndImportsWithTheirCountsAndWritesNoOrder) {
    testsupport::CommonDialogs files;
    _RemoteDef d0 = allFields();
    saveDefinition("orders.rmt", d0);
    // The rows are taken before the export and compared after the import, so the check covers
    // both.
    const auto before = testsupport::everyRow(db());
    Dialog d = manager();

    // The first export asks nothing before the file dialog.
    d.select(kName, "orders");
    // The file is chosen without an extension; the export adds .csv, as the path read back below
    // shows.
    files.chooseFile("C:\\out\\orders");
    d.click(kExport);
    ASSERT_EQ(files.files().size(), 1u);
    EXPECT_EQ(files.files()[0].title, "Select Remote File Location and Name");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(
        boxes()[0],
        std::make_pair(std::string("Remote Export"),
                       std::string("\\kestrane\\Remote\\orders.rmt\n\nRemote Export file successfully created.\n")));
    // The export pauses once, for 1500 ms, after its box. AnExportAnswersTheWindowUntilItsBox
    // leaves this pause out of its measure.
    EXPECT_EQ(desk.sleeps(), (testsupport::Sleeps{1500}));
    const std::string file = readBytes("C:\\out\\orders.csv");
    EXPECT_EQ(
        file.substr(0, file.find("\r\n")),
        "UserID,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,Shares,Inventory,UoMOrder");
    EXPECT_EQ(resultText(), asShown(file));
    EXPECT_EQ(d.text(kExportFile), "C:\\out\\orders.csv");
    EXPECT_EQ(d.text(kExports), "1");

    // Again: asked first.
    desk.clearBoxes();
    // The definition now has an export count of 1, so a question comes before the file dialog.
    // Both the answer and the file have to be ready before the click.
    desk.answer(IDYES);
    files.chooseFile("C:\\out\\orders.csv");
    d.click(kExport);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "Already Imported");
    EXPECT_NE(desk.boxes()[0].text.find("Continue to Export Again ?\n"), std::string::npos);
    EXPECT_EQ(d.text(kExports), "2");

    // The import: every line of a fresh export is an order of 0.0.
    desk.clearBoxes();
    d.click(kImport);
    // Looked up only after the click, because the import dialog exists from then on. It is owned
    // by the management dialog and becomes null again once closed.
    remoteImport* importer = managerObject().importDialog();
    ASSERT_NE(importer, nullptr);
    Dialog im(importer->m_hWnd);
    EXPECT_EQ(im.caption(), "Importing for : \\kestrane\\Remote\\orders.rmt");
    EXPECT_EQ(im.text(1230), "C:\\out\\orders.csv");
    im.click(IDOK);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::string("Remote Import"),
                                         std::string("\\kestrane\\Remote\\orders.rmt\n\nRemote file Import completed.\n"
                                                     "The records were checked; none was written to the database.\n")));
    // The export wrote four lines, three holdings and one lease, each with UoMOrder 0.0. Such
    // records count as processed but are not checked as orders.
    EXPECT_NE(im.text(kStatus).find("Processed 4 records.\r\nUoMOrder 0.0 records ( unprocessed ) : 4"),
              std::string::npos)
        << im.text(kStatus);
    EXPECT_EQ(testsupport::everyRow(db()), before);

    // Done: the owner closes the import dialog and shows the new count.
    im.click(IDCANCEL);
    // Done in the import dialog only asks its owner to close it, so the dialog is gone once the
    // message has been handled.
    desk.pump();
    EXPECT_EQ(managerObject().importDialog(), nullptr);
    EXPECT_EQ(d.text(kImports), "1");
    rd::Definition after;
    // The counts are read from the disk as well, since the dialog could show numbers that were not
    // saved: two exports and one import.
    ASSERT_EQ(rd::readDefinition("C:\\kestrane\\Remote\\orders.rmt", &after), rd::ReadResult::Read);
    EXPECT_EQ(after.header.exportCount, 2);
    EXPECT_EQ(after.header.importCount, 1);

    // Importing again asks first.
    desk.clearBoxes();
    // With an import count of 1 the question comes first, and No must leave the import dialog
    // unopened.
    desk.answer(IDNO);
    d.click(kImport);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("Continue to Import Again ?\n"), std::string::npos);
    EXPECT_EQ(managerObject().importDialog(), nullptr);
}

// From the click (the question, the file dialog, the export) until its box
// the window answers within 40 ms, the first export and one asked again
// alike. (The export's own run shows its Running at a quarter second, as a
// report's does; the pause after the box is a run of its own.)
TEST_P(RemoteDialogs, AnExportAnswersTheWindowUntilItsBox) {
    testsupport::CommonDialogs files;
    saveDefinition("orders.rmt", allFields());
    Dialog d = manager();
    d.select(kName, "orders");
    struct Case {
        const char* name;
        std::function<void()> before;  // the question answered, the file chosen
        const char* exports;
    };
    // The order matters: the second case needs the export count of 1 left by the first, both for
    // its question and to reach 2.
    const Case cases[] = {
        {"The first export", [&] { files.chooseFile("C:\\out\\orders"); }, "1"},
        {"Exported again",
         [&] {
             desk.answer(IDYES);
             files.chooseFile("C:\\out\\orders.csv");
         },
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // The click runs under the watch, which records the boxes with their times and the
        // stretches in which the window did not answer.
        const testsupport::RunSeen seen = testsupport::watchPause([&] { d.click(kExport); }, &desk);
        ASSERT_FALSE(seen.boxes.empty());
        // The last box is the one that reports the export. When exporting again the question comes
        // before it, so the first box would end the measure too early.
        const int64_t told = seen.boxes.back().at;
        EXPECT_EQ(seen.boxes.back().caption, "Remote Export");
        // A stretch is judged by its start: one that begins at or after the final box belongs to
        // the pause and is not held to the limit.
        for (const testsupport::RunSeen::Still& still : seen.stills())
            if (still.from < told) {
                EXPECT_LE(still.to - still.from, testsupport::RunWatch::kAnswerMillis)
                    << "still from " << still.from << " ms to " << still.to << " ms";
            }
        EXPECT_EQ(d.text(kExports), c.exports);
        desk.clearBoxes();
    }
}

TEST_P(RemoteDialogs, ImportRemoteNeedsAnExportedUoMOrderDefinition) {
    _RemoteDef plain = definitionWith({{rd::UserID, 0}});
    // Two definitions that fail at different checks: this one is not of the UoM-order kind, while
    // fresh.rmt is but has not been exported. The kind is checked first.
    plain.kind = -1;
    saveDefinition("plain.rmt", plain);
    saveDefinition("fresh.rmt", allFields());
    Dialog d = manager();
    d.select(kName, "plain").click(kImport);
    d.select(kName, "fresh").click(kImport);
    EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{
                           {"Remote Import", "This is not a valid Import File.\n"},
                           {"Remote Import", "No Export File has been created.\n"}}));
    EXPECT_EQ(managerObject().importDialog(), nullptr);
}

TEST_P(RemoteDialogs, AnInvalidExportFileIsRefusedAndNotCounted) {
    // An export count of 1 lets the import dialog open. The file itself is checked when OK is
    // clicked, not before.
    exported(1, 0);
    // The first two columns are swapped, so values would be read into the wrong fields if the line
    // were accepted.
    writeBytes("C:\\out\\orders.csv", "UserName,UserID,Source\r\n");
    Dialog d = manager();
    d.select(kName, "orders").click(kImport);
    Dialog im(managerObject().importDialog()->m_hWnd);
    im.click(IDOK);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Invalid Import Configuration");
    EXPECT_NE(desk.boxes()[0].text.find("does NOT PASS VALIDATION.\n"), std::string::npos);
    rd::Definition after;
    rd::readDefinition("C:\\kestrane\\Remote\\orders.rmt", &after);
    // The count is read back from the file: a refused import must not make the next one ask
    // whether to import again.
    EXPECT_EQ(after.header.importCount, 0);
}

TEST_P(RemoteDialogs, TheStatusLogIsShownAgainOrClearedAsKeepLogFileSays) {
    exported(1, 0);
    writeBytes("C:\\out\\orders.csv",
               "UserID,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,"
               "Shares,Inventory,UoMOrder\r\n");
    // Both files get content, so the test can tell kept from cleared: the log is shown while the
    // setting is 1, and both are emptied once it is 0.
    writeBytes("C:\\out\\orders.csv.log", "an earlier run");
    writeBytes("C:\\out\\orders.csv.err", "an earlier error");
    // The setting has to be written before the import dialog opens, which is when it is read.
    QuillardApp.writeProfileString("KeepImportLog", "1");
    Dialog d = manager();
    d.select(kName, "orders").click(kImport);
    Dialog im(managerObject().importDialog()->m_hWnd);
    EXPECT_TRUE(im.checked(kKeepLog));
    EXPECT_EQ(im.text(kStatus),
              "******** Current Log File ********\r\n\r\nan earlier run\r\n\r\n\r\n"
              "******** End Current Log File ********\r\n\r\n");
    // Unchecking is kept for the next dialog, not this one.
    im.setChecked(kKeepLog, false);
    // The choice goes to the profile at once, without waiting for the dialog to close.
    EXPECT_EQ(QuillardApp.getProfileString("KeepImportLog", ""), "0");
    // Closes the import dialog through its owner, so the next click on Import creates a new one
    // that reads the changed setting.
    managerObject().remoteImportClose();
    d.click(kImport);
    Dialog again(managerObject().importDialog()->m_hWnd);
    EXPECT_EQ(again.text(kStatus), "");
    // The files are emptied when the dialog opens, before any import is started.
    EXPECT_EQ(readBytes("C:\\out\\orders.csv.log"), "");
    EXPECT_EQ(readBytes("C:\\out\\orders.csv.err"), "");
}

// A kept log too large to show (a sparse file of 1 GB) is not read: the
// dialog asks whether to empty it; No keeps it whole, Yes empties it and the
// next dialog opens without the question. The error file is left alone.
TEST_P(RemoteDialogs, AKeptLogTooLargeToShowIsOfferedToBeEmptied) {
    exported(1, 0);
    writeBytes("C:\\out\\orders.csv",
               "UserID,UserName,Source,SourceID,Category,CategoryID,Lease,LeaseID,Gate,GateID,"
               "Shares,Inventory,UoMOrder\r\n");
    writeBytes("C:\\out\\orders.csv.log", "");
    writeBytes("C:\\out\\orders.csv.err", "an earlier error");
    const std::uintmax_t large = std::uintmax_t{1} << 30;
    // Growing the file this way writes no data, so 1,073,741,824 bytes take next to no time or
    // disk space. The standard library needs the Linux path here.
    std::filesystem::resize_file(linuxPath("C:\\out\\orders.csv.log"), large);
    QuillardApp.writeProfileString("KeepImportLog", "1");
    Dialog d = manager();
    const std::string question =
        "Log has become too large to display.\n\nClearing the Log will allow subsequent viewing.\n\n"
        "Would you like the Log cleared ?\n";
    struct Case {
        int answer;
        std::uintmax_t logAfter;
    };
    // No has to come first: it leaves the log at full size, so the question comes again. After Yes
    // the log is empty and there would be nothing left to ask.
    for (const Case& c : {Case{IDNO, large}, Case{IDYES, 0}}) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        desk.clearBoxes();
        desk.answer(c.answer);
        d.select(kName, "orders").click(kImport);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Log Size Error");
        EXPECT_EQ(desk.boxes()[0].text, question);
        EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
        Dialog im(managerObject().importDialog()->m_hWnd);
        // The status box stays empty with either answer, as the log is not read into it.
        EXPECT_EQ(im.text(kStatus), "");
        EXPECT_EQ(std::filesystem::file_size(linuxPath("C:\\out\\orders.csv.log")), c.logAfter);
        EXPECT_EQ(readBytes("C:\\out\\orders.csv.err"), "an earlier error");
        // Without this the dialog of the first round would still be open when the second round
        // clicks Import.
        managerObject().remoteImportClose();
    }
    // The setting is still to keep the log, but the log is now empty, so the dialog opens without
    // a box and with nothing to show.
    desk.clearBoxes();
    d.click(kImport);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(Dialog(managerObject().importDialog()->m_hWnd).text(kStatus), "");
}

TEST_P(RemoteDialogs, TheImportRangeIsTheWaterWeekOfToday) {
    // The clock stands on Wednesday 2026-01-07.
    exported(1, 0);
    struct Case {
        const char* weekDay;
        WORD startDay, endDay;
    };
    // Day 1 is Sunday, so the week around Wednesday the 7th runs from the 4th to the 10th. Day 4
    // is Wednesday itself: the week starts today and runs to the 13th, not from the week before.
    for (const Case& c : {Case{"1", 4, 10}, Case{"4", 7, 13}}) {
        QuillardApp.writeProfileString("WaterWeekDay", c.weekDay);
        Dialog d = manager();
        d.select(kName, "orders").click(kImport);
        Dialog im(managerObject().importDialog()->m_hWnd);
        EXPECT_EQ(im.date(kStart).wDay, c.startDay) << c.weekDay;
        EXPECT_EQ(im.date(kEnd).wDay, c.endDay) << c.weekDay;
        // Closes both dialogs, so the next round opens new ones under the changed setting.
        report->remoteDestroy();
    }
}

TEST_P(RemoteDialogs, DoneAsksTheOwnerAndEscapeLeavesTheDialogOpen) {
    Dialog d = manager();
    d.escape();
    EXPECT_TRUE(d.shown());
    d.click(kDone);
    desk.pump();
    // Done closes nothing by itself: it sends this command to the owner, which then has to call
    // remoteDestroy(), as the test does next.
    EXPECT_EQ(frame.commands, (std::vector<UINT>{remoteCreate::kCloseCommand}));
    report->remoteDestroy();
    EXPECT_EQ(report->m_pRemoteDialog, nullptr);
    // Shown again on request: a new dialog.
    report->remoteCreate(&frame);
    EXPECT_NE(report->m_pRemoteDialog, nullptr);
    // Without an owner Done does nothing.
    report->remoteDestroy();
    // The cast picks the overload that takes an owner window; a bare nullptr would also fit the
    // one that takes a definition's path.
    report->remoteCreate(static_cast<CWnd*>(nullptr));
    Dialog alone(report->m_pRemoteDialog->m_hWnd);
    // The frame still holds the command from the first Done, which would hide whether this one
    // sent anything.
    frame.commands.clear();
    alone.click(kDone);
    desk.pump();
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_TRUE(alone.shown());
}

KESTRANE_ON_EACH_DATABASE(RemoteDialogs);
