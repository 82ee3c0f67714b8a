// The "Settings" page and its "Database Settings" dialog: what it shows of
// the profile, what leaving the page stores, the switches that act at once,
// the log size, the letterhead font, the calendar snapping and Set Database.
#include "consoletest.h"

#include "brastow/booklogfile.h"
#include "brastow/mfcdatesel.h"

using namespace consoletest;

namespace {
// Control IDs of the settings page's dialog, in the form the Dialog helper takes. They must match
// the IDs in the dialog's template. Controls that few tests touch, such as 1001 for Set Database
// and 1006 for Change Font, appear as plain numbers where they are used.
constexpr int kConnectStr = 1003, kLetterHead = 1004, kLeft = 1007, kCenter = 1008, kRight = 1009,
              kUseLetterHead = 1010, kFontLabel = 1014, kDecimals = 1015, kRuleChar = 1016, kFieldWrapping = 1022,
              kLogMegabytes = 1030, kLogBytes = 1031, kSnapWeek = 1034, kFontRequest = 1035, kSnapMonth = 1036,
              kSnapYear = 1037, kUseFontRequest = 1038;

// The fixture leaves opening the console to each test. The page fills its fields while the console
// is being made, so a test that needs stored settings has to write them before it calls open().
class Settings : public ConsoleTest {
protected:
    // Only brings the page into view. The dialog and its fields exist from open() on, so some
    // tests read settings() without calling this.
    void toSettings() { toPage("Settings"); }
};
}  // namespace

TEST_F(Settings, ShowsTheStoredSettingsWithTheLetterheadDecoded) {
    // In the profile the bytes FF FE stand for a line break, which the entry shows as CR LF. The
    // escape \xFE ends before the M because M is no hex digit; a second line beginning with A to F
    // would be drawn into the escape and need a split literal.
    setting("LetterHead", "Canal Company\xFF\xFEMain Street 1");
    setting("UseLetterHead", "1");
    setting("UseFieldWrapping", "0");
    setting("DecimalPlaces", "3");
    setting("TitleTotalChar", "=");
    // The stored number picks the radio button: 0 is left, 1 is center and 2 is right.
    setting("AlignHeader", "2");
    setting("LetterHeadFont", "12 Point - Arial");
    open();
    toSettings();
    Dialog d = settings();
    EXPECT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Database Settings");
    EXPECT_EQ(d.text(kLetterHead), "Canal Company\r\nMain Street 1");
    // No longer than the profile gives back.
    EXPECT_EQ(SendMessage(d.control(kLetterHead), EM_GETLIMITTEXT, 0, 0), 4094);
    EXPECT_TRUE(d.checked(kUseLetterHead));
    EXPECT_FALSE(d.checked(kFieldWrapping));
    EXPECT_EQ(d.text(kDecimals), "3");
    EXPECT_EQ(d.text(kRuleChar), "=");
    EXPECT_FALSE(d.checked(kLeft));
    EXPECT_TRUE(d.checked(kRight));
    EXPECT_EQ(d.text(kFontLabel), "12 Point - Arial");
    // The hidden switches are there for the "Result" page, not for the user.
    EXPECT_FALSE(d.visible(1011));
    EXPECT_FALSE(d.enabled(1001));  // Set Database...
}

TEST_F(Settings, LeavingThePageStoresEverySettingWithTheLetterheadEncoded) {
    open();
    toSettings();
    Dialog d = settings();
    d.type(kLetterHead, "Canal Company\nMain Street 1");
    d.setChecked(kUseLetterHead, true);
    d.setChecked(kFieldWrapping, false);
    d.type(kDecimals, "0");
    d.type(kRuleChar, "");
    d.click(kRight);
    d.type(kLogMegabytes, "3");
    // This switch has to come first, because the font request box is disabled until it is checked.
    d.setChecked(kUseFontRequest, true);
    d.setChecked(kFontRequest, true);
    // Changing the tab is what saves; OK is not pressed in this test.
    toPage("Query");

    // The page's dialog is hidden, not destroyed, so d can still read its fields below.
    EXPECT_FALSE(d.shown());
    EXPECT_EQ(stored("LetterHead"), "Canal Company\xFF\xFEMain Street 1");
    EXPECT_EQ(stored("UseLetterHead"), "1");
    EXPECT_EQ(stored("UseFieldWrapping"), "0");
    EXPECT_EQ(stored("DecimalPlaces"), "2");  // 0 places is no setting
    // The field is corrected together with the stored value, so the two agree when the page is
    // shown again.
    EXPECT_EQ(d.text(kDecimals), "2");
    EXPECT_EQ(stored("TitleTotalChar"), "");
    EXPECT_EQ(stored("AlignHeader"), "2");
    // Despite the MB in its name the key holds bytes: 3 * 1048576 = 3145728.
    EXPECT_EQ(stored("logfilesizeMB"), "3145728");
    EXPECT_EQ(bookLogFile::bookGetLogSize(), 3145728);
    EXPECT_EQ(stored("FontRequestUse"), "1");
    EXPECT_EQ(stored("FontRequest"), "1");
    // The hidden switches keep their defaults.
    for (const char* key : {"UseHeaders", "UseFooters", "UsePageNumbers"}) EXPECT_EQ(stored(key), "0") << key;
    for (const char* key : {"UseTitles", "UseTotals", "UseDate"}) EXPECT_EQ(stored(key), "1") << key;
}

// The limit of 15 holds on both ways in: 2147483647 from the profile is shown as 15, and a typed
// 99 becomes 15 in the profile and in the field once Enter saves it.
TEST_F(Settings, DecimalPlacesAreBoundedWhereReadAndWhereEntered) {
    setting("DecimalPlaces", "2147483647");
    open();
    toSettings();
    Dialog d = settings();
    EXPECT_EQ(d.text(kDecimals), "15");  // a double holds no more
    d.type(kDecimals, "99");
    d.enter();
    EXPECT_EQ(stored("DecimalPlaces"), "15");
    EXPECT_EQ(d.text(kDecimals), "15");
    d.type(kDecimals, "15");
    d.enter();
    EXPECT_EQ(stored("DecimalPlaces"), "15");
}

TEST_F(Settings, TheLogSizeShowsWholeMegabytesFromOneToFive) {
    struct Case {
        const char* stored;  // nullptr: no setting
        const char* megabytes;
        const char* bytes;
    } cases[] = {
        {nullptr, "1", "1048576"},
        {"5242880", "5", "5242880"},
        {"10485760", "5", "5242880"},  // a limit past 5 MB is not taken
        {"1000", "1", "1048576"},
    };
    // Sizes are clamped to whole megabytes: 10485760 bytes is 10 MB and becomes 5, while 1000
    // bytes is less than one megabyte and becomes 1.
    for (const Case& c : cases) {
        if (c.stored)
            setting("logfilesizeMB", c.stored);
        else
            forget("logfilesizeMB");
        // Each case needs a console of its own, since the size is read while the console is being
        // made.
        open();
        EXPECT_EQ(settings().text(kLogMegabytes), c.megabytes) << (c.stored ? c.stored : "none");
        EXPECT_EQ(settings().text(kLogBytes), c.bytes);
        EXPECT_EQ(bookLogFile::bookGetLogSize(), std::stol(c.bytes));
        // Destroys this case's console before the next one is made; otherwise open() would build
        // the new book under the same frame and ID while the old one still lived. The database and
        // the frame stay. The framework's own TearDown at the end then finds no console left to
        // delete.
        TearDown();
    }
}

TEST_F(Settings, TheLogSizeFieldIsCorrectedWhileTyping) {
    open();
    toSettings();
    Dialog d = settings();
    struct Case {
        const char* typed;
        const char* shown;
        const char* bytes;
    } cases[] = {{"9", "5", "5242880"}, {"", "1", "1048576"}, {"0", "1", "1048576"}, {"4", "4", "4194304"}};
    // The order of the cases matters at the end: the last one leaves 4 in the field, and the OK
    // below has to turn that into 4 * 1048576 = 4194304.
    for (const Case& c : cases) {
        d.type(kLogMegabytes, c.typed);
        EXPECT_EQ(d.text(kLogMegabytes), c.shown) << "typed " << c.typed;
        EXPECT_EQ(d.text(kLogBytes), c.bytes);
    }
    // The limit itself changes only when the settings are saved.
    EXPECT_EQ(bookLogFile::bookGetLogSize(), 1048576);
    d.click(IDOK);
    EXPECT_EQ(bookLogFile::bookGetLogSize(), 4194304);
}

TEST_F(Settings, EnterSavesTheSettingsAndEscapeDoesNothing) {
    open();
    toSettings();
    Dialog d = settings();
    d.type(kDecimals, "4");
    d.enter();
    EXPECT_EQ(stored("DecimalPlaces"), "4");
    EXPECT_EQ(d.defaultButton(), IDOK);
    d.type(kDecimals, "5");
    d.escape();
    EXPECT_TRUE(d.shown());
    EXPECT_EQ(d.text(kDecimals), "5");
    EXPECT_EQ(stored("DecimalPlaces"), "4");
    // In the letterhead Enter is a new line.
    d.type(kLetterHead, "A");
    d.enter();
    // The decimals field still holds the unsaved 5, so if this Enter had saved the settings, the
    // profile would now say 5.
    EXPECT_EQ(stored("DecimalPlaces"), "4");
}

TEST_F(Settings, TheConnectStringShownHasNoPasswordAndLeavingTheSettingsKeepsTheStoredOne) {
    // The console runs on the installed database because the stored one is gone.
    setting("ConnectStr", "Driver=SQLite3;Database=C:\\gone\\Corlith40.db;");
    // The password is added so that there is something to look for: the string in use contains it,
    // and the field must not show it.
    setting("ConnectStrInstalled", (db->connectStr() + "PWD=secret;").c_str());
    open();
    toSettings();
    const std::string shown = settings().text(kConnectStr);
    EXPECT_NE(shown.find("Database="), std::string::npos);
    EXPECT_EQ(shown.find("secret"), std::string::npos);
    toPage("Query");
    // Leaving the page saves the settings, but the string on display belongs to the installed
    // database and lacks its password, so it must not be written over the stored one.
    EXPECT_EQ(stored("ConnectStr"), "Driver=SQLite3;Database=C:\\gone\\Corlith40.db;");
}

TEST_F(Settings, SetDatabaseAsksFirstAndStoresTheNewConnectionWithoutItsPassword) {
    setting("ConnectStr", (db->connectStr() + "PWD=secret;").c_str());
    open();
    toSettings();
    HWND dialog = console->pPageSet->hDialog;
    // The button is disabled in the template: only the program can press it.
    desk.answer(IDNO);
    SendMessage(dialog, WM_COMMAND, 1001, 0);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "WARNING : Changing Database.");
    EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_NE(desk.boxes()[0].text.find("THIS IS NOT A SAFE METHOD TO CHANGE DATABASES !\n"), std::string::npos);
    EXPECT_NE(stored("ConnectStr").find("secret"), std::string::npos);  // No: nothing stored

    // SendMessage returns only after the command has been handled, message box included, so the
    // answer has to be in place before the send.
    desk.answer(IDYES);
    SendMessage(dialog, WM_COMMAND, 1001, 0);
    EXPECT_TRUE(engine().MfcSQLIsConnected());
    EXPECT_EQ(stored("ConnectStr").find("secret"), std::string::npos);
    EXPECT_NE(stored("ConnectStr").find("Database="), std::string::npos);
    EXPECT_EQ(settings().text(kConnectStr).find("secret"), std::string::npos);
    // The console still runs.
    toPage("Query");
    execute("select 1 as One;");
    EXPECT_EQ(page(), "Result");
}

TEST_F(Settings, AFailedDatabaseChangeGoesBackToTheDatabaseInUse) {
    open();
    toSettings();
    setting("ConnectStr", "");  // the profile names no database now
    // The one answer is for the warning; the second box is the failure notice checked below.
    desk.answers({IDYES});
    SendMessage(console->pPageSet->hDialog, WM_COMMAND, 1001, 0);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Change Database failed");
    EXPECT_EQ(desk.boxes()[1].text,
              "Change Database failed.\n\nReCheck ODBC Settings.\n\nResetting Back to Original Database.\n");
    EXPECT_TRUE(engine().MfcSQLIsConnected());
    // The field shows the connection that was restored, not what the profile holds at this point.
    EXPECT_NE(settings().text(kConnectStr).find("Database="), std::string::npos);
}

TEST_F(Settings, SwitchesActAtOnceOnTheResultPageAndTheEngine) {
    open();
    execute("select 1 as One;");  // the "Result" page has its rich-text view
    toSettings();
    Dialog d = settings();
    d.setChecked(kUseLetterHead, true);
    EXPECT_TRUE(engine().bWantLetterHead);
    // pRichEdit can be null, as richText() allows for, so the query at the top has to run before
    // this line.
    EXPECT_TRUE(result().pRichEdit->bookEditGetLetterHead());
    d.click(kLeft);
    EXPECT_EQ(result().pRichEdit->bookEditGetLetterHeadAlign(), 0u);
    d.click(kCenter);
    EXPECT_EQ(result().pRichEdit->bookEditGetLetterHeadAlign(), 1u);
    // Nothing is stored until the settings are saved.
    EXPECT_EQ(stored("UseLetterHead"), "<absent>");
}

// Unlike the letterhead switch, which waits for a save, these two boxes write to the profile as
// they are clicked. The second can be used only while the first is checked.
TEST_F(Settings, TheFontRequestSwitchesAreStoredAtOnce) {
    open();
    toSettings();
    Dialog d = settings();
    EXPECT_FALSE(d.enabled(kFontRequest));
    d.setChecked(kUseFontRequest, true);
    EXPECT_TRUE(d.enabled(kFontRequest));
    EXPECT_EQ(stored("FontRequestUse"), "1");
    d.setChecked(kFontRequest, true);
    EXPECT_EQ(stored("FontRequest"), "1");
    d.setChecked(kUseFontRequest, false);
    EXPECT_FALSE(d.enabled(kFontRequest));
    EXPECT_EQ(stored("FontRequestUse"), "0");
}

TEST_F(Settings, ChangeFontGivesTheLetterheadItsFontAndStoresIt) {
    open();
    toSettings();
    // The size is in tenths of a point, so 120 gives the "12 Point" of the label. The choice is
    // set before the click because the font dialog is answered during it.
    dialogs.chooseFont("Arial", 120);
    settings().click(1006);
    EXPECT_EQ(settings().text(kFontLabel), "12 Point - Arial");
    EXPECT_EQ(stored("LetterHeadFontLogPitch"), "12");
    EXPECT_EQ(stored("LetterHeadFont"), "12 Point - Arial");
    LOGFONT font{};
    // Besides the readable label the profile keeps the whole LOGFONT as binary data, so the size
    // passed here must be that of the structure that was written.
    ASSERT_TRUE(GetPrivateProfileStruct("brastow40", "LetterHeadFontLog", &font, sizeof font, nullptr));
    EXPECT_STREQ(font.lfFaceName, "Arial");
    // A console opened later gives the letterhead that font.
    TearDown();
    open();
    // WM_GETFONT returns the handle the control is using, not a copy, so the test must not delete
    // it. GetObject copies the font's description into shown.
    HFONT entry = reinterpret_cast<HFONT>(SendMessage(settings().control(kLetterHead), WM_GETFONT, 0, 0));
    LOGFONT shown{};
    ASSERT_TRUE(GetObject(entry, sizeof shown, &shown));
    EXPECT_STREQ(shown.lfFaceName, "Arial");

    // Cancelled: nothing changes.
    toSettings();
    dialogs.cancelFont();
    settings().click(1006);
    EXPECT_EQ(settings().text(kFontLabel), "12 Point - Arial");
}

TEST_F(Settings, TheSnapToBoxesAreTheCalendarsSwitches) {
    setting("CalUsingMonth", "1");
    open();
    toSettings();
    Dialog d = settings();
    // Shown from the switches the water calendars read; a missing one is off and kept.
    EXPECT_FALSE(d.checked(kSnapWeek));
    EXPECT_TRUE(d.checked(kSnapMonth));
    EXPECT_FALSE(d.checked(kSnapYear));
    // Opening the page has written the defaults for the missing keys: 0 for the week's switch and
    // 1 for the year's day.
    EXPECT_EQ(stored("CalUsingWeek"), "0");
    EXPECT_EQ(stored("WaterYearDay"), "1");
    d.setChecked(kSnapWeek, true);
    EXPECT_EQ(stored("CalUsingWeek"), "1");
    d.setChecked(kSnapMonth, false);
    EXPECT_EQ(stored("CalUsingMonth"), "0");
    // Coming back reads them again.
    setting("CalUsingYear", "1");
    // Leaving saves the settings while the year's box is still unchecked. The 1 written just
    // before must survive that save for the box to come back checked.
    toPage("Query");
    toSettings();
    EXPECT_TRUE(d.checked(kSnapYear));
}

TEST_F(Settings, AChosenDateSetsTheDayTheCalendarBeginsOnAndSwitchesItOn) {
    open();
    toSettings();
    BookPageSQLSet& page = *console->pPageSet;
    // GetDate() takes no argument; the choice set here decides which calendar's day and switch the
    // picked date changes.
    page.nCalendarChoice = BookPageSQLSet::kWeek;
    page.GetDate();
    page.GetDate();  // one date dialog at a time
    Dialog date = desk.find("Select a Date");
    // Days count from Sunday as 1, so this Thursday is stored as 5.
    date.pickDate(1032, 2026, 1, 15);  // a Thursday
    date.click(IDOK);
    // GetDate() returned while its dialog was still open, so the outcome arrives through messages;
    // the pump lets them run before the checks.
    desk.pump();
    EXPECT_EQ(stored("WaterWeekDay"), "5");
    EXPECT_EQ(stored("CalUsingWeek"), "1");
    EXPECT_TRUE(settings().checked(kSnapWeek));
    // The pointer and the choice are both cleared when the dialog is done, which lets a later
    // GetDate() open a new one. That is why the month's choice is set afresh below.
    EXPECT_EQ(page.pDateSel, nullptr);
    EXPECT_EQ(page.nCalendarChoice, BookPageSQLSet::kNoCalendar);

    // Cancelled for the month: the month's snapping goes off.
    setting("CalUsingMonth", "1");
    page.nCalendarChoice = BookPageSQLSet::kMonth;
    page.GetDate();
    desk.find("Select a Date").click(IDCANCEL);
    desk.pump();
    EXPECT_EQ(stored("CalUsingMonth"), "0");
    EXPECT_FALSE(settings().checked(kSnapMonth));
}

TEST_F(Settings, EachConsoleDialogReachesItsOwnConsole) {
    open();
    Frame otherFrame;
    ASSERT_TRUE(otherFrame.create("Other"));
    LONG hr = E_FAIL;
    // Declared after its frame, so it is destroyed first, while its parent window still exists.
    // Both books use the same ID, but under different frames.
    BookSQL other(&otherFrame, kBookId, &hr);
    ASSERT_EQ(hr, S_OK);
    otherFrame.pBook = &other;
    // The first console's dialog acts on the first console, though the
    // second one's dialog opened last.
    toSettings();
    settings().setChecked(kUseLetterHead, true);
    EXPECT_TRUE(engine().bWantLetterHead);
    EXPECT_FALSE(other.pMfcSQL->bWantLetterHead);
    // Unhooked before the book goes, as TearDown() does for the first one, so that the frame
    // passes no command or key to a book that is being destroyed.
    otherFrame.pBook = nullptr;
}

// Checks only what is visible with this key set, not what pressing OK would store.
TEST_F(Settings, AReadOnlyConsoleShowsTheWholeDialog) {
    setting("mfcLabelRO", "1");
    open();
    toSettings();
    EXPECT_TRUE(settings().shown());
    EXPECT_TRUE(settings().visible(IDOK));
}
