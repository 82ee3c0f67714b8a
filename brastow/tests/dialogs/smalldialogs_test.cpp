// The date, meter-vitals and inventory-threshold dialogs, driven as a user
// drives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brastow/mfcdatesel.h"
#include "brastow/mfcdateselmeterreading.h"
#include "brastow/mfcinvthreshold.h"
#include "testsupport/desktop.h"

using testsupport::Dialog;

namespace {

// A page window that records the commands posted to it.
class Owner : public CWnd {
public:
    // The window is created with the object, so a test can pass its handle to a dialog at once.
    Owner() { CreateEx(0, "Static", "page", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0); }
    // "id" is the low word of wParam, without the notification code in the high word. "control" is
    // the handle in lParam, which may be null.
    struct Command {
        int id;
        HWND control;
    };
    std::vector<Command> commands;

protected:
    // Each command is noted and then still handed to the base class, so recording does not change
    // how the window answers.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back({LOWORD(wp), reinterpret_cast<HWND>(lp)});
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class SmallDialogs : public ::testing::Test {
protected:
    // Declared before the owner, so the desktop exists when the owner's window is created and is
    // still there when it is destroyed.
    testsupport::TestDesktop desk;
    Owner owner;
};

// Prints the time as well as the day, so that a test can tell midnight from a time of day left
// over.
std::string day(CTime t) { return std::string(t.Format("%Y-%m-%d %H:%M:%S")); }

}  // namespace

// ---- Date dialog ----------------------------------------------------------------------------------

TEST_F(SmallDialogs, DateDialogOpensOnItsDateAndOkPostsTheChosenDayAtMidnight) {
    auto dlg = std::make_unique<mfcDateSel>(nullptr, owner.m_hWnd, CTime(2026, 2, 17, 15, 42, 7));
    Dialog d(dlg->m_hWnd);
    ASSERT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Select a Date");
    // Until the user picks a day, the global keeps the full starting time, not just its date.
    EXPECT_EQ(day(mfcDateGet()), "2026-02-17 15:42:07");
    SYSTEMTIME sel = d.date(1032), today{};
    // Packs the date into one number: 2026 * 10000 + 2 * 100 + 17 = 20260217.
    EXPECT_EQ(sel.wYear * 10000 + sel.wMonth * 100 + sel.wDay, 20260217);
    SendMessage(d.control(1032), MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_EQ(today.wDay, 17);

    // The global follows the calendar as the user browses, before OK. The
    // day daylight saving starts still has its midnight.
    d.pickDate(1032, 2026, 3, 8);
    EXPECT_EQ(day(mfcDateGet()), "2026-03-08 00:00:00");
    // Browsing changes the global but tells the owner nothing; only OK or Cancel posts a command.
    EXPECT_TRUE(owner.commands.empty());

    d.click(IDOK);
    EXPECT_EQ(day(mfcDateGet()), "2026-03-08 00:00:00");
    EXPECT_EQ(dlg->m_result, 1);
    ASSERT_EQ(owner.commands.size(), 1u);
    // OK and Cancel both post id 1083. The owner tells them apart by the control, which is the OK
    // button here and null after a cancel.
    EXPECT_EQ(owner.commands[0].id, 1083);
    EXPECT_EQ(owner.commands[0].control, d.control(IDOK));
    EXPECT_TRUE(d.shown());  // the owner closes it
}

TEST_F(SmallDialogs, DateDialogCancelPostsANullControlAndLeavesTimeZero) {
    mfcDateSel dlg(nullptr, owner.m_hWnd, CTime(2026, 2, 17, 0, 0, 0));
    Dialog d(dlg.m_hWnd);
    d.click(IDCANCEL);
    // A time of 0 stands for "no date chosen", so a reader of the global has to check for it.
    EXPECT_EQ(mfcDateGet().GetTime(), 0);
    EXPECT_EQ(dlg.m_result, 0);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0].id, 1083);
    EXPECT_EQ(owner.commands[0].control, nullptr);
    // Cancel hides the dialog by itself, while after OK it stays up.
    EXPECT_FALSE(d.shown());
}

TEST_F(SmallDialogs, DateDialogWithoutOwnerKeepsTheDateAndTellsNobody) {
    // This is the global that mfcDateGet reads. It is set before the dialog is built, because a
    // dialog given no date must leave it alone.
    ctMfcDate = CTime(2026, 1, 2, 3, 4, 5);
    mfcDateSel dlg(nullptr);
    Dialog d(dlg.m_hWnd);
    EXPECT_EQ(day(mfcDateGet()), "2026-01-02 03:04:05");
    d.pickDate(1032, 2026, 1, 20);
    d.click(IDOK);
    EXPECT_EQ(day(mfcDateGet()), "2026-01-20 00:00:00");
    // The dialog is still open after OK, so it can still be cancelled, and that clears the date
    // already taken.
    d.click(IDCANCEL);
    EXPECT_EQ(mfcDateGet().GetTime(), 0);
    // The fixture's owner exists, but its handle was never passed to this dialog.
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(SmallDialogs, CalendarDayStatesAreHandedOverCleared) {
    // Filled with ones so that entries the dialog clears can be told from entries it does not
    // touch.
    std::fill(std::begin(mdsMfc), std::end(mdsMfc), 0xFFFFFFFFu);
    mfcDateSel dlg(nullptr, owner.m_hWnd, CTime(2026, 2, 17, 0, 0, 0));
    desk.pump();  // the calendar asks when it next runs
    // One month shown and the partial ones beside it; no day is bold.
    EXPECT_EQ(mdsMfc[0], 0u);
    EXPECT_EQ(mdsMfc[2], 0u);
    // Three months are asked for, entries 0 to 2. The fourth must keep its ones, which shows that
    // nothing is written beyond the months requested.
    EXPECT_EQ(mdsMfc[3], 0xFFFFFFFFu);
    // The array is global, so it is cleared again for the tests that follow.
    std::fill(std::begin(mdsMfc), std::end(mdsMfc), 0u);
}

// ---- Meter vitals dialog ----------------------------------------------------------------------------

class MeterDialog : public SmallDialogs {
protected:
    void SetUp() override {
        // The dialog can be built only here, once the owner's window exists; being a member of the
        // derived fixture, it is also destroyed before the owner.
        dlg = std::make_unique<mfcDateSelMeterReading>(nullptr, owner.m_hWnd, CTime(2026, 1, 7, 9, 0, 0));
        d = Dialog(dlg->m_hWnd);
    }
    // The stored values in the order current reading, starting reading, volume. They come from the
    // global getters and not from the fields, so a test can compare what is shown with what is
    // stored.
    std::vector<std::string> texts() {
        return {std::string(mfcMeterReadingGet()), std::string(mfcMeterReadingLastGet()),
                std::string(mfcMeterReadingVolumeGet())};
    }
    std::unique_ptr<mfcDateSelMeterReading> dlg;
    Dialog d;
};

TEST_F(MeterDialog, OpensWithZeroReadingsAndTheStartingFieldReadyToType) {
    ASSERT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Set Meter Vitals");
    // 1039 is the current reading, 1040 the starting reading and 1041 the volume.
    for (int id : {1039, 1040, 1041}) EXPECT_EQ(d.text(id), "0.0000") << id;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0.0000", "0.0000", "0.0000"}));
    EXPECT_TRUE(d.checked(1043));
    EXPECT_TRUE(d.enabled(1040));
    EXPECT_EQ(d.focus(), 1040);
    // EM_GETSEL packs the start into the low word and the end into the high word. From 0 to 6 is
    // the whole of "0.0000", so the first key typed replaces it.
    DWORD sel = static_cast<DWORD>(SendMessage(d.control(1040), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), 6);
    EXPECT_EQ(day(mfcDateGetMeterReading()), "2026-01-07 09:00:00");
}

TEST_F(MeterDialog, CalculateGivesTheVolumeOfTheReadings) {
    dlg->mfcMeterReadingSet("120.5");
    // A reading is kept as the text it was given; it is the volume that is written with four
    // decimals.
    EXPECT_EQ(d.text(1039), "120.5");
    d.type(1040, "100").click(1042);
    // 120.5 - 100 = 20.5, shown as "20.5000".
    EXPECT_EQ(d.text(1041), "20.5000");
    EXPECT_EQ(texts(), (std::vector<std::string>{"120.5", "100", "20.5000"}));
    EXPECT_DOUBLE_EQ(dlg->mfcMeterReadingCalcVolumeGet(), 20.5);
    // An emptied starting reading counts from 0.
    d.type(1040, "").click(1042);
    EXPECT_EQ(d.text(1040), "0.0000");
    EXPECT_EQ(d.text(1041), "120.5000");
    // Calculate works inside the dialog and posts nothing to the owner.
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(MeterDialog, OkTakesTheReadingsTypedAndPostsTheDayAndVolume) {
    dlg->mfcMeterReadingSet("120.5");
    d.pickDate(1032, 2026, 3, 8);
    // The user corrects the current reading and presses OK straight away.
    d.type(1039, "150.25").type(1040, "100").click(IDOK);
    // OK reads the fields again and calculates by itself: 150.25 - 100 = 50.25. The 120.5 set
    // earlier must not survive just because Calculate was not pressed.
    EXPECT_EQ(texts(), (std::vector<std::string>{"150.25", "100", "50.2500"}));
    EXPECT_EQ(d.text(1041), "50.2500");
    EXPECT_EQ(day(mfcDateGetMeterReading()), "2026-03-08 00:00:00");
    EXPECT_TRUE(desk.boxes().empty());
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0].id, 1083);
    EXPECT_EQ(owner.commands[0].control, d.control(IDOK));
    EXPECT_DOUBLE_EQ(dlg->mfcMeterReadingCalcVolumeGet(), 50.25);
    EXPECT_TRUE(d.shown());
}

TEST_F(MeterDialog, OkRefusesAReadingThatIsNotAProperNumberAndSaysWhy) {
    struct Case {
        const char* current;
        const char* starting;
        int field;
        const char* message;
    };
    // Each row gives both readings, the field that must get the focus and the exact message. The
    // last row holds two proper numbers, refused because 90 is less than 100.
    const Case cases[] = {
        {"", "100", 1039, "Please enter the Current Meter Reading."},
        {"12.5.1", "100", 1039, "The Current Meter Reading \"12.5.1\" is not a number."},
        {"150", "1.2.3", 1040, "The Starting Meter Reading \"1.2.3\" is not a number."},
        {"150", "100-", 1040, "The Starting Meter Reading \"100-\" is not a number."},
        {"150", "-100", 1040, "The Starting Meter Reading cannot be below 0."},
        {"90", "100", 1039, "The Current Meter Reading is below the Starting Meter Reading."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.starting);
        dlg->mfcMeterReadingSet("120.5");
        dlg->mfcMeterReadingLastSet("100");
        // Called for its effect, not its result: it stores the volume 20.5000, so each case starts
        // from the same three values.
        dlg->mfcMeterReadingCalcVolumeGet();
        // Drops the box of the case before, so the count of 1 below belongs to this case alone.
        desk.clearBoxes();
        d.type(1039, c.current).type(1040, c.starting).click(IDOK);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Set Meter Vitals");
        EXPECT_EQ(desk.boxes()[0].text, c.message);
        EXPECT_EQ(d.focus(), c.field);
        EXPECT_TRUE(owner.commands.empty());
        EXPECT_TRUE(d.shown());
        // A refused reading stores nothing.
        if (std::string(c.current) != "90") {
            // The 90 over 100 case is left out because both its readings are proper numbers and it
            // fails only when they are compared.
            EXPECT_EQ(texts(), (std::vector<std::string>{"120.5", "100", "20.5000"}));
        }
    }
}

TEST_F(MeterDialog, EmptyStartingReadingCountsFromZero) {
    d.type(1039, "42").type(1040, "").click(IDOK);
    // The empty starting field is stored as "0.0000", and 42 - 0 gives 42.0000.
    EXPECT_EQ(texts(), (std::vector<std::string>{"42", "0.0000", "42.0000"}));
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(MeterDialog, CancelResetsEverythingAndTellsNobody) {
    // Puts values other than zero into all three fields first, or the reset could not be seen.
    d.type(1039, "150").type(1040, "100").click(1042);
    d.click(IDCANCEL);
    EXPECT_EQ(mfcDateGetMeterReading().GetTime(), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(dlg->m_result, 0);
    // Unlike the date dialog, which posts a null control on Cancel, this one posts nothing, so the
    // owner has to look at the dialog or the date itself.
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_FALSE(d.shown());
}

TEST_F(MeterDialog, EditStartBoxEnablesTheStartingField) {
    d.click(1043);  // cleared
    EXPECT_FALSE(d.enabled(1040));
    d.click(1043);
    EXPECT_TRUE(d.enabled(1040));
    // Ticking the box also moves the focus into the field, ready to type.
    EXPECT_EQ(d.focus(), 1040);
    // The method has to keep field and check box in step, just as a click on the box does.
    dlg->mfcMeterEnableLastMeterReading(FALSE);
    EXPECT_FALSE(d.enabled(1040));
    EXPECT_FALSE(d.checked(1043));
    dlg->mfcMeterEnableLastMeterReading(TRUE);
    EXPECT_TRUE(d.enabled(1040));
    EXPECT_TRUE(d.checked(1043));
}

TEST_F(MeterDialog, FormatDecimalPlaceRoundsAndRightAligns) {
    CString text;
    double x = 3.14159;
    // Here 2 is the number of decimals and 10 the width. "3.14" has 4 characters, so 6 spaces go
    // in front, and x itself is rounded to 3.14.
    dlg->FormatDecimalPlace(&text, 1, 0, 2, 10, &x);
    EXPECT_EQ(std::string(text), "      3.14");
    EXPECT_DOUBLE_EQ(x, 3.14);
    x = 0.125;  // an exact half goes away from zero
    // A width of 3 is less than the 4 characters of "0.13"; the text is then written in full and
    // not cut.
    dlg->FormatDecimalPlace(&text, 0, 0, 2, 3, &x);
    EXPECT_EQ(std::string(text), "0.13");
    CString untouched;
    x = 1.5;
    // With a width of 0 the call does nothing: neither the text nor x changes.
    dlg->FormatDecimalPlace(&untouched, 0, 0, 2, 0, &x);
    EXPECT_TRUE(untouched.IsEmpty());
    EXPECT_DOUBLE_EQ(x, 1.5);
}

// A meter page's own dialog: the base's construction runs only the base's
// finishing step; the page runs its own afterwards.
TEST_F(SmallDialogs, DerivedMeterDialogFinishesAfterTheBase) {
    struct PageDialog : mfcDateSelMeterReading {
        PageDialog(HWND owner) : mfcDateSelMeterReading(nullptr, owner, CTime(2026, 1, 7, 0, 0, 0)) {
            // While the base constructor runs, a virtual call reaches the base's version and not
            // this override. The derived constructor therefore has to make the call itself, once
            // the base is complete.
            OnInitDialogFinish();
        }
        BOOL OnInitDialogFinish() override {
            ++finished;
            mfcMeterReadingLastSet("75.5");
            return TRUE;
        }
        int finished = 0;
    };
    PageDialog dlg(owner.m_hWnd);
    // Exactly one: the base's own finishing step did not reach the override.
    EXPECT_EQ(dlg.finished, 1);
    EXPECT_EQ(Dialog(dlg.m_hWnd).text(1040), "75.5");
}

// ---- Inventory threshold dialog -----------------------------------------------------------------------

TEST_F(SmallDialogs, ThresholdIsTenUnlessTheUserTypesAnother) {
    struct Case {
        const char* typed;  // null: OK without typing
        double threshold;
    };
    for (Case c : {Case{nullptr, 10.0}, Case{"25", 25.0}, Case{"7.5", 7.5}, Case{" 12 ", 12.0}}) {
        // The handler must be registered before the dialog is constructed, because the constructor
        // runs the modal dialog to its end and the handler plays the user meanwhile.
        desk.onModal(1007, [&](Dialog& t) {
            EXPECT_EQ(t.caption(), "Inventory Threshold %");
            EXPECT_EQ(t.text(1044), "10");
            EXPECT_EQ(t.focus(), 1044);
            if (c.typed) t.type(1044, c.typed);
            t.click(IDOK);
        });
        // By the time this line is done the dialog has closed, and its answer is in "threshold".
        mfcInvThreshold dlg(nullptr);
        EXPECT_DOUBLE_EQ(dlg.threshold, c.threshold) << (c.typed ? c.typed : "(not typed)");
    }
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(SmallDialogs, ThresholdRefusesWhatIsNotANumberAndStaysOpen) {
    desk.onModal(1007, [&](Dialog& t) {
        // All three attempts happen in one modal run: the empty field and "ten" are refused and
        // leave the dialog open, and "30" closes it.
        t.type(1044, "").click(IDOK);
        EXPECT_TRUE(t.shown());
        t.type(1044, "ten").click(IDOK);
        EXPECT_TRUE(t.shown());
        EXPECT_EQ(t.focus(), 1044);
        t.type(1044, "30").click(IDOK);
    });
    mfcInvThreshold dlg(nullptr);
    EXPECT_DOUBLE_EQ(dlg.threshold, 30.0);
    // One box for each of the two refused entries and none for "30".
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "Inventory Threshold %");
    EXPECT_EQ(desk.boxes()[0].text, "Please enter a threshold percentage.");
    EXPECT_EQ(desk.boxes()[1].text, "The threshold \"ten\" is not a number.");
}

TEST_F(SmallDialogs, ThresholdCancelGivesZero) {
    // The empty field is refused first, which must not get in the way of cancelling afterwards.
    desk.onModal(1007, [](Dialog& t) { t.type(1044, "").click(IDOK).click(IDCANCEL); });
    mfcInvThreshold dlg(nullptr);
    // Cancel gives 0 and not the default of 10, so a caller can tell that no threshold was set.
    EXPECT_DOUBLE_EQ(dlg.threshold, 0.0);
    // Escape has to act as Cancel does, even with the default 10 still in the field.
    desk.onModal(1007, [](Dialog& t) { t.escape(); });
    mfcInvThreshold again(nullptr);
    EXPECT_DOUBLE_EQ(again.threshold, 0.0);
}
