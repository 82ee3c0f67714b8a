// The "User Shares" page: what its left half differs in from the reference
// page frame (the holder chosen in a combo box, holdings listed with their
// list records, a click on the selected holding deselecting it), the checks
// of a holding's shares and category, and the allocation check that enables
// the page.
#include "bookpagewatertypeuser.h"

#include <string>

#include "allocationtexts.h"
#include "bookpageorder.h"
#include "bookpagewatersourcetype.h"
#include "bookpagewatertype.h"
#include "brastow/book.h"
#include "brastow/mfcdatesel.h"
#include "brastow/runprogress.h"
#include "brastow/pagecontrols.h"
#include "platform/number.h"
#include "quillard/kestranecertificate.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "quillard/systemreset.h"

using brastow::controls::chosenListRecord;
using brastow::controls::fieldText;
using brastow::controls::listData;
using quillard::twoDecimals;
using quillard::rows::Cells;
using quillard::rows::withNumber;

namespace {

// Handed to the frame's constructor, which cannot name this page's table itself: the family gives
// it pointers to the kestraneCDatabase members that open, add, close, edit and delete here.
// keySelect stops at the equals sign, so that a record's number can be appended.
const ReferencePageTable kUserShares{
    .templateId = bookpageWaterTypeUser::kTemplate,
    .list = bookpageWaterTypeUser::kList,
    .firstField = bookpageWaterTypeUser::kUser,
    .limits = {{bookpageWaterTypeUser::kCertificateName, 20},
               {bookpageWaterTypeUser::kExtraAllocation, 10},
               {bookpageWaterTypeUser::kExtraReason, 20}},
    .family = PageFamily{&kestraneCDatabase::WaterTypeUserOpen, &kestraneCDatabase::WaterTypeUserOpenToAdd,
                         &kestraneCDatabase::WaterTypeUserClose, &kestraneCDatabase::WaterTypeUserEdit,
                         &kestraneCDatabase::WaterTypeUserDeleteHolding},
    .keySelect = "select * from WaterTypeUser where watertypeuserID = ",
    .addOpenFailed = {"Unable to Add Water Type.", "Add New Water Type"},
    .addRefused = {"Unable to Add Water Type.", "Add New Water Type"},
    .saveOpenFailed = {"Unable to open and update Water Type User table.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and delete Water Type User.", "Delete failed"},
    // A refusal is the database object's own box; a failure says so here.
    .deleteFailed = {"Unable to delete Water Type User, no data affected.", "Delete failed"},
    .refusedUpdate = RefusedUpdate::EntriesKept,
};

// Asked by WaterTypeUserUpdate when a saved holding's shares differ from the stored ones; adding a
// holding does not ask it. Answering No ends the save with S_FALSE and nothing written.
const char kOutOfSync[] =
    "You are requesting to chang the amount of\n"
    "Shares Owned by the specified Share Holder.\n\n"
    "Changing the Share amounts may result in\n"
    "Company and Individal Assessments to become\n"
    "Out-Of-Synch, which requires regenerating\n"
    "Company and Individual Assessments and Billing records.\n\n"
    "Extra-Inventories may also become Out-Of-synch,\n"
    "providing Extra-Inventory amounts that do not reflect\n"
    "the New Share amounts. After Saving a New Share amount,\n"
    "Re-generate Extra-Inventories by selecting appropriate\n"
    "Extra-Inventory(s), then Save, causing Extra-Inventories to re-calculate.\n\n"
    "Do you wish to continue to Save with the New Share amount ?\n\n";

const char kUpdateLog[] = "PROCESS WATER TYPE USER UPDATE";

using brastow::controls::enable;
using brastow::controls::send;
using brastow::controls::setText;

// The shares typed, by the number grammar: false for nothing or no number.
bool typedNumber(const CString& text, double* value) {
    *value = 0.0;
    // Empty text never reaches the parser and leaves 0.0 in *value. WaterTypeUserInventoryShow
    // relies on that and ignores the result, while WaterTypeUserUpdate keeps the result to refuse
    // the entry.
    return !text.IsEmpty() && plat::parseNumber(text.GetString(), value);
}

}  // namespace

bookpageWaterTypeUser::bookpageWaterTypeUser(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kUserShares, &dlgbookpageWaterTypeUser) {
    // The dialog is made inside the frame's constructor, before this page is.
    const CTime now = CTime::GetCurrentTime();
    // One reading of the clock serves both, so the two dates are equal until one is set.
    m_start = m_end = now;
    // The dialog may not have been created; the messages below need its handle.
    if (m_hDlg) {
        // The extent is in pixels: a list box narrower than 500 can then be scrolled sideways to
        // the end of long rows.
        SendDlgItemMessage(m_hDlg, kExtraList, LB_SETHORIZONTALEXTENT, 500, 0);
        // The same limit of 20 as in kUserShares.limits, set here with the combo box's own
        // message.
        SendDlgItemMessage(m_hDlg, kExtraReason, CB_LIMITTEXT, 20, 0);
    }
}

// The list records and a date selector go with the page, while its dialog is still there.
bookpageWaterTypeUser::~bookpageWaterTypeUser() { bookpageDestroy(); }

// Can be null; systemReset and WaterTypeUserCheckWaterTypes test for that before they use the
// book.
quillardbook* bookpageWaterTypeUser::dataBook() const { return ownerAs<quillardbook>(); }

// The lists carry their records as item data, so these must be freed while the controls still
// exist. The holdings' records are the ones WaterTypeUserInit attaches and need the free routine
// that matches its alloc; the extras go through the inventory routines.
void bookpageWaterTypeUser::bookpageRelease(HWND dialog) {
    if (m_pDatabase) {
        m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(dialog, kList);
        m_pDatabase->bookpageShowInventoryFindItemDataFree(dialog, kExtraList);
        m_pDatabase->bookpageShowInventoryItemDataFree(dialog, kExtraSource);
    }
    extraDateSelClose();
}

// Extends the frame's own ids instead of replacing them, so that its buttons stay covered along
// with System Reset.
std::vector<int> bookpageWaterTypeUser::bookpageReadOnlyButtons() const {
    std::vector<int> ids = bookpageReference::bookpageReadOnlyButtons();
    ids.push_back(kSystemReset);
    return ids;
}

// The record is static, so the pointer handed out stays valid after the call; being const, it can
// serve several pages at once.
const bookpageReference::RecordList* bookpageWaterTypeUser::bookpageSecondList() const {
    static const RecordList extra{kExtraList, kExtraAdd, kExtraSave, kExtraDelete};
    return &extra;
}

// ---- the dialog procedure

INT_PTR bookpageWaterTypeUser::dlgbookpageWaterTypeUser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null while no page is bound to the dialog; such messages go straight to the frame's
    // procedure.
    auto* page = static_cast<bookpageWaterTypeUser*>(fromDialog(dialog));
    if (page && message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        // Dealt with here and not in command, because the chosen date comes in lParam, which
        // command is not given.
        if (id == kDateHide) {
            page->extraDateChosen(lParam);
            return TRUE;
        }
        // FALSE from command is no error: the message then goes on to the frame's procedure, which
        // handles the buttons and notifications this page does not take.
        if (page->command(dialog, id, HIWORD(wParam))) return TRUE;
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

// Returns TRUE when the command is finished with and FALSE when the frame shall see it. A case
// that returns FALSE after doing work, as kReset does, therefore runs both parts, the page's
// first.
BOOL bookpageWaterTypeUser::command(HWND dialog, int id, int code) {
    switch (id) {
        case kUser:
            if (code == CBN_EDITCHANGE)
                userEdited(dialog);
            else if (code == CBN_DROPDOWN)
                userLookUp(dialog);
            else if (code == CBN_SELCHANGE)
                userChosen(dialog);
            else if (code == CBN_SELENDOK)
                bookpageFocus(dialog, kSource);
            else
                return FALSE;
            return TRUE;
        case kSource:
            if (code == CBN_SELENDOK) {
                bookpageFocus(dialog, kCategory);
                return TRUE;
            }
            if (code != CBN_SELCHANGE) return FALSE;
            sourceChosen(dialog);
            return TRUE;
        case kCategory:
            if (code != CBN_SELCHANGE) return FALSE;
            // Changes the chosen category alone. m_nCategoryStored keeps what the holding was
            // loaded with, and categoryRefused compares the two at Save.
            m_nCategoryChosen = bookpageChosenId(dialog, kCategory);
            return TRUE;
        case kShares:
            if (code != EN_CHANGE) return FALSE;
            // Runs for typed shares and also when the page itself sets the field, which is why the
            // code that fills both fields writes the shares before the inventory.
            WaterTypeUserInventoryShow(dialog, m_nSourceType);
            return TRUE;
        case kList:
            if (code != LBN_SELCHANGE) return FALSE;
            holdingClicked(dialog);
            return TRUE;
        // Sent by holdingClicked once a row has been taken as newly selected.
        case kSelect:
            holdingSelected(dialog);
            return TRUE;
        case kReset:
            // The page's own part; the frame's Reset follows.
            reset(dialog);
            return FALSE;
        case kUserStats:
            userStats(dialog);
            return TRUE;
        case kSystemReset:
            systemReset(dialog);
            return TRUE;
        case kCertificateName:
            if (code != EN_CHANGE) return FALSE;
            certificateNameEdited(dialog);
            return TRUE;
        case kCertificates:
            if (code != LBN_SELCHANGE) return FALSE;
            certificateChosen(dialog);
            return TRUE;
        case kCertificateAdd:
            certificateAdd(dialog);
            return TRUE;
        case kCertificateSave:
            certificateSave(dialog);
            return TRUE;
        case kCertificateDelete:
            certificateDelete(dialog);
            return TRUE;
        case kExtraReset:
            extraReset(dialog);
            return TRUE;
        case kExtraListFill:
            // Ignored while systemReset holds the extras, so that they are listed once, after the
            // run, and not from data about to change.
            if (!m_bExtrasHeld) extraFill(dialog);
            return TRUE;
        case kExtraSource:
            // Opening the list or emptying its text starts the extra inventory afresh; other edits
            // of the text are left to the frame.
            if (code == CBN_SELCHANGE)
                extraPairChosen(dialog);
            else if (code == CBN_DROPDOWN || (code == CBN_EDITCHANGE && fieldText(dialog, kExtraSource, 1).IsEmpty()))
                extraReset(dialog);
            else
                return FALSE;
            return TRUE;
        case kExtraAllocation:
            if (code != EN_CHANGE) return FALSE;
            extraAllocationShow(dialog);
            return TRUE;
        case kExtraPickStart:
            extraPickDate(1);
            return TRUE;
        case kExtraPickEnd:
            extraPickDate(2);
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- entering and leaving

LONG bookpageWaterTypeUser::bookpageChange() {
    // Reset and the writes change the page anew on view: the holder stays,
    // the reminder is not shown again.
    if (m_bLeaving) return S_OK;
    // A dialog still hidden at this point means the page is being turned to. When it refreshes
    // itself it is visible, and the holder in m_nUser survives.
    const bool comingIntoView = m_hDlg && !IsWindowVisible(m_hDlg);
    if (comingIntoView) {
        // Cleared before the frame's change below, so that bookpageFill, if run by it, finds no
        // holder: WaterTypeUserInit lists nothing for -1.
        m_nUser = -1;
        m_nCategoryStored = m_nCategoryChosen = m_nSourceType = m_nCertificate = -1;
        m_nListPosition = -1;
        if (m_hDlg) send(m_hDlg, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1));
    }
    bookpageReference::bookpageChange();
    // WaterTypeUserInventoryShow subtracts m_dTransferred, so a figure left from an earlier
    // holding would lower the inventory of the next one.
    m_dTransferInventory = m_dTransferred = 0.0;
    if (!m_hDlg) return S_OK;
    // "Add" waits for a source type to be chosen.
    enable(m_hDlg, kAdd, false);
    if (!comingIntoView) return S_OK;
    // Checked anew whenever the page comes into view. If allocations are missing the whole dialog
    // is disabled, which keeps out mouse and keyboard but not messages sent to it by code.
    m_bUsable = WaterTypeUserCheckWaterTypes(m_hDlg) != FALSE;
    EnableWindow(m_hDlg, m_bUsable ? TRUE : FALSE);
    // Posted, not sent, so that it runs from the message loop after this change has returned.
    PostMessage(m_hDlg, WM_COMMAND, kExtraReset, 0);
    return S_OK;
}

// Needs m_pDatabase to be set. The source and category boxes filled here are the ones
// WaterTypeUserSelect searches for a holding's ids, so a type missing from them cannot be shown
// for a holding.
void bookpageWaterTypeUser::bookpageFill(HWND dialog) {
    m_pDatabase->bookpageShowWaterSourceType(dialog, kSource, nullptr, 1, nullptr, -1, 0);
    m_pDatabase->bookpageShowWaterSourceTypeCat(dialog, kExtraSource, 1, 0);
    m_pDatabase->bookpageShowWaterShareCategory(dialog, kCategory, nullptr, 1);
    WaterTypeUserInit(dialog, m_nUser);
}

// Reset would normally change the page anew and fill it again; m_bLeaving makes bookpageChange
// return at once. SendMessage comes back only when Reset is done, so the flag covers all of it and
// can be dropped right after.
void bookpageWaterTypeUser::bookpageLeave(HWND dialog) {
    m_bLeaving = true;
    if (m_pDatabase) m_pDatabase->WaterTypeUserClose();
    listRelease(dialog);
    SendMessage(dialog, WM_COMMAND, kReset, 0);
    m_bLeaving = false;
}

// The records go first: LB_RESETCONTENT discards the item data, and with it the pointers needed to
// free them.
void bookpageWaterTypeUser::listRelease(HWND dialog) {
    if (m_pDatabase) m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(dialog, kList);
    send(dialog, kList, LB_RESETCONTENT);
}

// Clears the controls and empties the holdings list, but leaves the ids in the members alone.
// Callers reset those themselves and call WaterTypeUserInit if the holdings shall be listed again.
LONG bookpageWaterTypeUser::bookpageFieldsClear(HWND dialog) {
    send(dialog, kSource, CB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
    listRelease(dialog);
    // The shares must be written before the inventory. Setting them raises EN_CHANGE, and with a
    // source type in hand WaterTypeUserInventoryShow then writes 0 less the transfers, such as
    // -12.5 for 12.5 transferred; the next line overwrites that.
    setText(dialog, kShares, "0.0");
    setText(dialog, kInventory, "0.0");
    setText(dialog, kCertificateName, "");
    send(dialog, kCertificates, LB_RESETCONTENT);
    send(dialog, kCategory, CB_SETCURSEL, static_cast<WPARAM>(-1));
    return S_OK;
}

// Forgets the holding in hand but not the holder: m_nUser stays, so the page can list the same
// holdings again.
void bookpageWaterTypeUser::reset(HWND) {
    m_nListPosition = -1;
    m_nSourceType = m_nCertificate = m_nCategoryStored = m_nCategoryChosen = -1;
}

// TRUE means the page may be used. With a type flow setting of 0 the source type page is asked for
// invalid allocations, otherwise the water type page; if it finds some, its allocation routine is
// called and the answer is FALSE. A missing book or page gives TRUE, there being nothing to check.
int bookpageWaterTypeUser::WaterTypeUserCheckWaterTypes(HWND dialog) {
    quillardbook* data = dataBook();
    if (!data) return TRUE;
    if (quillard::allocation::typeFlowSetting() == 0) {
        // The cast gives null for a missing page as well as for one of another class, so the test
        // below covers both.
        auto* sourceTypes = dynamic_cast<bookpageWaterSourceType*>(data->m_pPageWaterSourceType);
        if (sourceTypes && sourceTypes->WaterSourceTypeGetWaterTypesInvalid(dialog) > 0) {
            sourceTypes->WaterSourceTypeSetWaterTypeAllocations(dialog, 0);
            return FALSE;
        }
        return TRUE;
    }
    auto* types = dynamic_cast<bookpageWaterType*>(data->m_pPageWaterType);
    if (types && types->WaterTypeGetWaterTypesInvalid(dialog) > 0) {
        types->WaterTypeSetWaterTypeAllocations(dialog, 0);
        return FALSE;
    }
    return TRUE;
}

// ---- the holder

void bookpageWaterTypeUser::userEdited(HWND dialog) {
    // Acts when the text has been emptied; while a name is being typed the current holder stays in
    // force.
    if (!fieldText(dialog, kUser, 1).IsEmpty()) return;
    // Forgotten before Reset is sent, since a page changed anew by it would otherwise list the old
    // holder's shares again.
    m_nUser = -1;
    SendMessage(dialog, WM_COMMAND, kReset, 0);
    send(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1));
}

// Dropping the list down gives up the source, category and certificate in hand, but m_nUser stays
// until userChosen, so closing the list without a choice keeps the holder. Add is disabled until a
// source is chosen again.
void bookpageWaterTypeUser::userLookUp(HWND dialog) {
    send(dialog, kSource, CB_SETCURSEL, static_cast<WPARAM>(-1));
    m_nSourceType = m_nCategoryStored = m_nCategoryChosen = m_nCertificate = -1;
    bookpageLookUpUsers(dialog, kUser);
    bookpageButtons(dialog, false);
    enable(dialog, kAdd, false);
}

void bookpageWaterTypeUser::userChosen(HWND dialog) {
    const LONG chosen = bookpageChosenId(dialog, kUser);
    if (chosen >= 0) {
        m_nUser = chosen;
    } else {
        m_nUser = -1;
        m_nSourceType = m_nCategoryStored = m_nCategoryChosen = m_nCertificate = -1;
    }
    // A record kept from the previous holder could be saved under the new one, because
    // holdingStored passes m_nUser while WaterTypeUserUpdate writes to m_nRecordID.
    m_nRecordID = -1;
    m_nListPosition = -1;
    bookpageFieldsClear(dialog);
    m_bLoaded = FALSE;
    // The list was emptied by bookpageFieldsClear above, so for a holder of -1, where this returns
    // at once, it stays empty.
    WaterTypeUserInit(dialog, m_nUser);
    bookpageSetDefault(dialog, kAdd);
    bookpageFocusAfterChoice(dialog, kUser, kSource);
}

void bookpageWaterTypeUser::userStats(HWND dialog) {
    if (m_nUser > 0) bookpageOrder::WaterOrderUserStatsShowFrom(dataBook(), dialog, m_nUser);
}

// The season reset asks its own questions and logs its own failures; the
// page tells of errors logged during this reset only, that it was cancelled
// or what it reset, and leaves the book's count as it was.
void bookpageWaterTypeUser::systemReset(HWND dialog) {
    quillardbook* book = dataBook();
    const LONG errors = book ? book->bookLogGetErrorCount() : 0;
    // Zeroed so that a count above 0 after the run stands for errors of this run. With 7 errors
    // before and 2 during it, the test below sees 2, and the 7 are put back at the end.
    if (book) book->bookLogSetErrorCount(0);
    // Keeps Reset from filling the page before the run; bookpageChange fills it further down,
    // whichever way the run ends.
    m_bLeaving = true;
    SendMessage(dialog, WM_COMMAND, kReset, 0);
    m_bLeaving = false;
    send(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1));
    // Makes command ignore a kExtraListFill that arrives while the extras are reset. listExtras
    // lifts the hold.
    m_bExtrasHeld = true;
    SendMessage(dialog, WM_COMMAND, kExtraReset, 0);
    // The extra inventories as the reset left them (or as they were).
    const auto listExtras = [&] {
        m_bExtrasHeld = false;
        extraFill(dialog);
    };
    // A run that ends in 0 sets shown, one that ends in E_ABORT sets cancelled. Both stay false
    // when the questions are declined or the run fails.
    bool cancelled = false, shown = false;
    // The questions come before the run: the time they are read is not the run's.
    bool assessments = false;
    if (m_pDatabase && quillard::reset::ask(dialog, &assessments)) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // A long run keeps the windows painted and says how far it is in the
        // caption of the group around the button.
        char caption[64] = {};
        // Kept because the progress texts overwrite this caption; it is put back on both the
        // successful and the other paths.
        GetDlgItemText(dialog, kInitializations, caption, sizeof caption);
        quillard::reset::Failure failure;
        {
            // The block around progress ends it before the caption is finally restored and before
            // a message box opens.
            RunProgress progress(
                {GetAncestor(dialog, GA_ROOT)},
                [&](const CString& text) { SetDlgItemText(dialog, kInitializations, text); }, "Row");
            // What progress.at answers goes back into run for each step reported, and
            // progress.result has the last word on the outcome, E_ABORT being taken as cancelled.
            const LONG result = progress.result(quillard::reset::run(
                *m_pDatabase, dialog, assessments,
                [&](const char* noun, LONG done, LONG total) { return progress.at(done, total, noun); }, &failure));
            cancelled = result == E_ABORT;
            if (result == 0) {
                // The page shown again is the press's too.
                progress.committed();
                // Put back before the page is shown again, so that the refreshed page does not
                // carry the last progress text.
                SetDlgItemText(dialog, kInitializations, caption);
                bookpageChange();
                listExtras();
                shown = true;
            }
        }
        SetDlgItemText(dialog, kInitializations, caption);
        // After a failed or cancelled run the extras still have to be listed, as the hold has kept
        // them out since the start.
        if (!shown) listExtras();
        // The failure's own text comes first; the choice of boxes below may add the hint to the
        // log file.
        if (!failure.text.IsEmpty()) MessageBox(dialog, failure.text, failure.caption, MB_OK);
    }
    if (m_bExtrasHeld) listExtras();  // the questions declined
    // One box at most: a cancelled run is reported as such even if errors were logged, errors come
    // before the completion text, and declined questions without logged errors say nothing.
    if (cancelled)
        MessageBox(dialog, kestraneCDatabase::kResetCancelled, "System Reset", MB_OK);
    else if (book && book->bookLogGetErrorCount() > 0)
        MessageBox(dialog,
                   "Errors have been detected Processing\n"
                   "System Reset.\n \n"
                   "Examine the Log File for a description of any\n"
                   "errors for SYSTEM RESET.\n\n"
                   "From the Report Book, View Menu, select Log File.\n\n"
                   "It is recommended to Print the log, or Print just\n"
                   "the last portions that pertain to the SYSTEM RESET.\n\n"
                   "Log information will help determine the anomaly.\n",
                   "System Reset", MB_OK);
    else if (shown)
        MessageBox(dialog, quillard::reset::completedText(assessments), "System Reset", MB_OK);
    if (book) book->bookLogSetErrorCount(errors);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The fields were emptied at the start under m_bLeaving, so every ending other than success
    // needs the page filled here.
    if (!shown) bookpageChange();
    // The holder whose holdings the page lists again is the one its box shows.
    if (m_nUser > 0) brastow::controls::selectByData(dialog, kUser, m_nUser);
}

// ---- the holdings

LONG bookpageWaterTypeUser::WaterTypeUserInit(HWND dialog, LONG userID) {
    // A holder below 1 returns before the list is touched. Callers that need it empty in that case
    // must have released it already.
    if (userID < 1 || !m_pDatabase) return 0;
    listRelease(dialog);
    if (m_pDatabase->m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    // Holdings that have a row in WaterCertificateInventory are left out of the list; the others
    // of this holder are read by id, and their details are fetched one by one below.
    const CString sql = withNumber("select a.watertypeuserID from WaterTypeUser a where a.userID = ", userID) +
                        " and watertypeuserID not in ( select b.watertypeuserID from WaterCertificateInventory b "
                        "where b.watertypeuserID = a.watertypeuserID ) ";
    if (quillard::rows::queryRows(m_pDatabase->m_strConnect, sql, &rows) != S_OK) return 0;
    for (const Cells& row : rows) {
        const auto holding = quillard::rows::cellId(row, 0);
        if (!holding) continue;
        const LONG id = *holding;
        // Source type and category start at -1 and are filled by GetWaterTypeUser. A holding it
        // cannot read is skipped, so a row in the list has its record's ids.
        _WaterSourceTypeListItem item{id, -1, -1};
        if (m_pDatabase->GetWaterTypeUser(id, nullptr, &item.watersourcetypeID, /*waterShares=*/nullptr,
                                          /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                          /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr,
                                          &item.watersharecategoryID) != 0)
            continue;
        // The record is attached at the index LB_ADDSTRING returns, since a sorted list box may
        // insert anywhere. A negative index means the row was not added, and no record is
        // allocated for it.
        const LRESULT index =
            send(dialog, kList, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(m_pDatabase->GetWaterTypeUserSourceName(id, 1).GetString()));
        if (index >= 0) m_pDatabase->bookpageShowWaterSourceTypeFindItemDataAlloc(dialog, kList, index, &item);
    }
    return 0;
}

// Choosing a source begins a new holding: the loaded record and its fields are dropped, Add
// becomes the default, and Save and Delete are disabled as there is no record for them.
void bookpageWaterTypeUser::sourceChosen(HWND dialog) {
    m_nRecordID = -1;
    m_bLoaded = FALSE;
    m_nSourceType = bookpageChosenId(dialog, kSource);
    setText(dialog, kShares, "0.0");
    setText(dialog, kInventory, "0.0");
    send(dialog, kCertificates, LB_RESETCONTENT);
    send(dialog, kCategory, CB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
    // Must follow the selection by hand, because LB_SETCURSEL sends no LBN_SELCHANGE. A position
    // left at 2 would make the next click on row 2 deselect it instead of loading it.
    m_nListPosition = -1;
    m_nCategoryStored = m_nCategoryChosen = m_nCertificate = -1;
    enable(dialog, kAdd, true);
    enable(dialog, kSave, false);
    enable(dialog, kDelete, false);
    setText(dialog, kCertificateName, "");
    enable(dialog, kCertificateName, false);
    certificateButtons(dialog, false);
    // certificateButtons with false enables this button, but a certificate needs a loaded holding,
    // so it is disabled again.
    enable(dialog, kCertificateAdd, false);
    bookpageSetDefault(dialog, kAdd);
    bookpageFocusAfterChoice(dialog, kSource, kCategory);
}

// A click on the selected holding deselects it.
void bookpageWaterTypeUser::holdingClicked(HWND dialog) {
    // m_nListPosition remembers the row last taken as selected. With -1 stored, a click on row 3
    // stores 3 and loads the holding; a second click finds 3 equal to 3 and clears it.
    const LONG index = static_cast<LONG>(send(dialog, kList, LB_GETCURSEL));
    if (index < 0) return;
    if (index == m_nListPosition) {
        send(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
        m_nListPosition = -1;
        bookpageFieldsClear(dialog);
        m_nRecordID = -1;
        m_bLoaded = FALSE;
        m_nSourceType = m_nCategoryStored = m_nCategoryChosen = -1;
        // bookpageFieldsClear has emptied the list along with the fields, so the same holder's
        // holdings are listed again, now with none selected.
        WaterTypeUserInit(dialog, m_nUser);
        bookpageButtons(dialog, false);
        enable(dialog, kAdd, false);
        return;
    }
    // Stored before the selection is handled, so that the next click on this row counts as the
    // second one.
    m_nListPosition = index;
    SendMessage(dialog, WM_COMMAND, kSelect, 0);
}

void bookpageWaterTypeUser::holdingSelected(HWND dialog) {
    const auto* chosen = chosenListRecord<const _WaterSourceTypeListItem>(dialog, kList);
    if (!chosen) return;
    // Worked on as a copy, because the record belongs to the list and is freed whenever
    // listRelease runs.
    _WaterSourceTypeListItem item = *chosen;
    m_nRecordID = item.watertypeuserID;
    m_nSourceType = item.watersourcetypeID;
    // Both start equal, so categoryRefused lets a save pass without asking the database until
    // another category is chosen.
    m_nCategoryStored = m_nCategoryChosen = item.watersharecategoryID;
    m_nCertificate = -1;
    if (WaterTypeUserSelect(dialog, &item) == 0) m_bLoaded = TRUE;
}

LONG bookpageWaterTypeUser::WaterTypeUserSelect(HWND dialog, _WaterSourceTypeListItem* item) {
    if (!item || item->watersourcetypeID <= 0 || !m_pDatabase) return 0;
    // The holding's source type has to be in the combo box; if it is not, the fields stay as they
    // are.
    const LONG source = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kSource), item->watersourcetypeID);
    if (source < 0) return 0;
    send(dialog, kCategory, CB_SETCURSEL, static_cast<WPARAM>(-1));
    double shares = 0.0, acreFt = 0.0;
    LONG category = -1;
    if (m_pDatabase->GetWaterTypeUser(item->watertypeuserID, nullptr, nullptr, &shares, &acreFt, nullptr, nullptr,
                                      nullptr, nullptr, &category) == 0) {
        setText(dialog, kShares, twoDecimals(shares));
        // Comes after the shares, whose change makes WaterTypeUserInventoryShow write a computed
        // figure. The stored one replaces it and stands until the shares are edited.
        setText(dialog, kInventory, twoDecimals(acreFt));
        // A category not in the box leaves it without a selection, as cleared above.
        const LONG at = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kCategory), category);
        if (at >= 0) send(dialog, kCategory, CB_SETCURSEL, static_cast<WPARAM>(at));
    }
    // Fetches this holding's transfers for later edits of the shares; WaterTypeUserInventoryShow
    // subtracts them.
    if (item->watertypeuserID >= 0) InventoryTransfersGet(item->watertypeuserID);
    send(dialog, kSource, CB_SETCURSEL, static_cast<WPARAM>(source));
    bookpageButtons(dialog, true);
    // Emptying the name raises certificateNameEdited, which disables the Add button, so the
    // enabling has to come after this line.
    setText(dialog, kCertificateName, "");
    enable(dialog, kCertificateName, true);
    enable(dialog, kCertificateAdd, true);
    certificateButtons(dialog, false);
    enable(dialog, kCertificateAdd, true);
    bookpageSetDefault(dialog, kSave);
    bookpageFocus(dialog, kUser);
    return 0;
}

// The results are the two members: the total is returned by the database object and the
// transferred part written through the pointer. The return value is 0.0 in all cases. For an id
// below 1 both members are left at 0.
double bookpageWaterTypeUser::InventoryTransfersGet(LONG watertypeuserID) {
    m_dTransferInventory = m_dTransferred = 0.0;
    if (watertypeuserID >= 1 && m_pDatabase)
        m_dTransferInventory = m_pDatabase->GetInventoryTransferTotalWTU(watertypeuserID, 0, &m_dTransferred);
    return 0.0;
}

namespace {

// The UoM the shares give at the source type's allocation, rounded to the
// book's decimal places; 0 without an allocation above 0.
double sharesToUoM(kestraneCDatabase& d, double shares, LONG watersourcetypeID) {
    double allocation = 0.0;
    d.GetShareAllocation(watersourcetypeID, &allocation);
    // Written as a negated comparison so that a value that is no number is turned away along with
    // 0 and negatives.
    if (!(allocation > 0.0)) return 0.0;
    return quillard::dbRoundDouble(quillard::dbSharesToAcreFt(shares, allocation), d.DecimalPlaces(), nullptr);
}

}  // namespace

void bookpageWaterTypeUser::WaterTypeUserInventoryShow(HWND dialog, LONG watersourcetypeID) {
    if (!dialog || watersourcetypeID <= 0 || !m_pDatabase) return;
    setText(dialog, kInventory, "0.0");
    double shares = 0.0;
    // The result is ignored on purpose of display: an empty field counts as 0 shares.
    typedNumber(fieldText(dialog, kShares, 23), &shares);
    // Shows what the typed shares give, less what has been transferred: 40 from the shares with
    // 2.5 transferred appears as 37.5. The stored holding is not touched.
    setText(dialog, kInventory, twoDecimals(sharesToUoM(*m_pDatabase, shares, watersourcetypeID) - m_dTransferred));
}

// ---- add, save, delete

LONG bookpageWaterTypeUser::WaterTypeUserInitNew(HWND) {
    // A holding not yet stored has no transfers, so those of the one shown before must not be
    // subtracted from it.
    m_dTransferInventory = m_dTransferred = 0.0;
    return S_OK;
}

// The holding in hand stored from the fields; written (or let be), the
// page forgets it.
LONG bookpageWaterTypeUser::holdingStored(HWND dialog, int add) {
    const LONG result =
        WaterTypeUserUpdate(dialog, m_nUser, m_nSourceType, m_nCategoryChosen, fieldText(dialog, kShares, 99), add);
    // S_FALSE, the answer No to the warning, counts as success here, so that holding is forgotten
    // too. E_FAIL and E_UNEXPECTED keep the ids, and the user can correct the entries and try
    // again.
    if (SUCCEEDED(result)) {
        m_nListPosition = -1;
        m_nSourceType = m_nCategoryStored = m_nCategoryChosen = -1;
    }
    return result;
}

// No category check when adding: a new holding has no stored category that anything could carry.
LONG bookpageWaterTypeUser::bookpageRecordUpdate(HWND dialog) { return holdingStored(dialog, 1); }

LONG bookpageWaterTypeUser::bookpageRecordSave(HWND dialog) {
    if (categoryRefused(dialog)) return E_FAIL;
    return holdingStored(dialog, 0);
}

// A category change while anything carries the old category is refused,
// before anything is read of the shares.
bool bookpageWaterTypeUser::categoryRefused(HWND dialog) {
    // An unchanged category is let through without asking the database.
    if (m_nCategoryChosen == m_nCategoryStored) return false;
    CString lines;
    // A check that fails is treated as a refusal, since the old category may still be in use.
    if (m_pDatabase->WaterTypeUserCategoryInUse(m_nRecordID, &lines) != S_OK) {
        MessageBox(dialog, "The Share Category in use could not be checked.\n\nCannot update this inventory.\n",
                   "Update failed", MB_OK);
        return true;
    }
    // The database object describes what carries the old category in these lines; no lines means
    // the change is free to go on.
    if (lines.IsEmpty()) return false;
    CString text = "You are attempting to change a Share Category.\n";
    const double ordered = m_pDatabase->GetOrdersWaterTypeUserTotal(m_nRecordID);
    if (ordered > 0.0)
        text += "There are Water Orders against the current\nWater Source Type Category ( " +
                m_pDatabase->FormatDecimal(ordered, 0, 0, 10) + " )\n";
    text += "\nThese carry the current Water Source Type Category:\n" + lines +
            "\nThey must not exist for the current\nWater Source Type Category.\n\n"
            "Cannot update this inventory.\n";
    MessageBox(nullptr, text, "Update failed", MB_OK);
    return true;
}

// Checks in a fixed order, then writes: shares in use, the warning, the minimum, missing entries,
// the allocation. Returns 0 when stored, S_FALSE when the warning is declined, E_UNEXPECTED for
// shares below the minimum and E_FAIL otherwise. A nonzero add means a new holding, for which the
// first two are skipped.
LONG bookpageWaterTypeUser::WaterTypeUserUpdate(HWND dialog, LONG userID, LONG watersourcetypeID,
                                                LONG watersharecategoryID, const char* shares, int add) {
    if (!m_pDatabase) return E_FAIL;
    kestraneCDatabase& d = *m_pDatabase;
    quillard::allocation::LogFrame log(dataBook(), kUpdateLog);
    double newShares = 0.0;
    const bool valid = typedNumber(CString(shares ? shares : ""), &newShares);
    const LONG holding = add ? -1 : m_nRecordID;
    double oldShares = 0.0;
    // For a saved holding this becomes the stored source type, so the shares in use are worked out
    // at the type they were used under, even if another has just been chosen.
    LONG holdingSourceType = watersourcetypeID;
    if (!add)
        d.GetWaterTypeUser(holding, nullptr, &holdingSourceType, &oldShares, /*waterAcreFt=*/nullptr,
                           /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                           /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr);

    kestraneCDatabase::HoldingUse use;
    if (!add) {
        if (d.WaterTypeUserUse(holding, holdingSourceType, &use) != S_OK) {
            MessageBox(dialog,
                       "The Share Allocation of " + d.GetWaterTypeUserSourceName(holding, 1) +
                           " is not above 0.\n\nThe shares in use cannot be worked out until it has one.",
                       "Share Allocation Required", MB_OK);
            return E_FAIL;
        }
        if (oldShares != newShares && MessageBox(dialog, kOutOfSync, "Extra-Inventory Out-Of-Sync", MB_YESNO) == IDNO)
            return S_FALSE;
    }
    // Unchanged shares pass even below the minimum, so that other entries can still be saved. With
    // a minimum of 30, going from 50 to 25 is refused, 50 to 30 is accepted, and 25 left at 25 is
    // accepted.
    if (oldShares != newShares && newShares < use.minimum) {
        MessageBox(dialog,
                   "There is an existing Order Share usage and/or\nInventory Transfer against this inventory.\n\n"
                   "Order Share Amount used : " +
                       twoDecimals(use.orderedShares) +
                       "\nTransfer Share Amount used : " + twoDecimals(use.transferShares) +
                       "\n\nThere is an existing Leased Share usage.\n\nLeased Share Amount used : " +
                       twoDecimals(use.leased) +
                       "\n\nYou must specify a minumum Share amount of : " + twoDecimals(use.minimum),
                   "Invalid Share Amount", MB_OK);
        return E_UNEXPECTED;
    }
    // The category is not among the required entries: without a choice it goes on to the store as
    // -1.
    if (!valid || watersourcetypeID < 1 || userID < 1) {
        MessageBox(dialog, "Must select User AND Water Source Type AND Shares.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    double allocation = 0.0;
    d.GetShareAllocation(watersourcetypeID, &allocation);
    // Tests the chosen source type, which may differ from the stored one checked above. Without an
    // allocation sharesToUoM would give 0, and that would be stored as the holding's inventory.
    if (!(allocation > 0.0)) {
        MessageBox(dialog, "The chosen Water Source Type has no Share Allocation above 0.\n\nSet it first.",
                   "Share Allocation Required", MB_OK);
        return E_FAIL;
    }
    // Logged before the write, so that a failure logged below follows the figures it concerns.
    log.log((add ? CString("Adding Water Type User\n")
                 : "Updating Water Type User ID : " + withNumber("", holding) +
                       "\nOriginal Shares : " + twoDecimals(oldShares) + "\n") +
            "New Shares : " + twoDecimals(newShares) + "\n");
    // The inventory is worked out on the shares beyond those in use, while the full number is
    // stored as the shares: 50 shares with a minimum of 30 store 50 and the UoM of 20.
    const double base = use.minimum != 0.0 ? newShares - use.minimum : newShares;
    const double acreFt = sharesToUoM(d, base, watersourcetypeID);
    const CTime now = CTime::GetCurrentTime();
    LONG stored;
    if (add) {
        LONG key = -1;
        stored =
            d.WaterTypeUserAddHolding(userID, watersourcetypeID, watersharecategoryID, newShares, acreFt, now, &key);
    } else {
        // The category the holding was loaded with goes along with the new one, so the database
        // object is given both sides of a change.
        stored = d.WaterTypeUserSaveHolding(holding, m_nCategoryStored, userID, watersourcetypeID, watersharecategoryID,
                                            newShares, acreFt, now);
    }
    if (stored != 0) {
        log.logError(add ? "Add failed." : "Update failed.");
        MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
        return E_FAIL;
    }
    // Reached once the write has succeeded; the failing paths have returned and leave the page's
    // entries in place.
    bookpageStored(dialog);
    return 0;
}

// Gives -1 when there is nothing to delete, and still returns true, so the caller has to look at
// the id.
bool bookpageWaterTypeUser::bookpageDeleteTarget(HWND dialog, LONG* id) {
    // The loaded holding, while the source combo box names its source type.
    *id = bookpageChosenId(dialog, kSource) > 0 && m_bLoaded ? m_nRecordID : -1;
    return true;
}

// The deleted holding's ids must not reach a later add or save. The holder stays.
void bookpageWaterTypeUser::bookpageDeleted(HWND) {
    m_nListPosition = -1;
    m_nSourceType = m_nCategoryStored = m_nCategoryChosen = -1;
}

// ---- reference certificates (the controls are kept hidden)

void bookpageWaterTypeUser::certificateButtons(HWND dialog, bool chosen) {
    // Add and the pair Save and Delete exclude each other: the name in the field is either a new
    // certificate's or that of the one chosen in the list.
    enable(dialog, kCertificateAdd, !chosen);
    enable(dialog, kCertificateSave, chosen);
    enable(dialog, kCertificateDelete, chosen);
}

// Emptying the name drops the chosen certificate and leaves no button enabled. Any other text
// enables Add, or Save and Delete if a certificate is chosen, provided a holding is loaded.
void bookpageWaterTypeUser::certificateNameEdited(HWND dialog) {
    const CString name = fieldText(dialog, kCertificateName, 19);
    if (name.IsEmpty()) {
        send(dialog, kCertificates, LB_SETCURSEL, static_cast<WPARAM>(-1));
        certificateButtons(dialog, false);
        enable(dialog, kCertificateAdd, false);
        m_nCertificate = -1;
    } else if (m_bLoaded) {
        certificateButtons(dialog, m_nCertificate > 0);
    }
}

void bookpageWaterTypeUser::certificateChosen(HWND dialog) {
    const LRESULT index = send(dialog, kCertificates, LB_GETCURSEL);
    if (index < 0) return;
    // The item data here is the certificate's id itself, not a pointer to a record as in the
    // holdings list, so nothing has to be freed.
    const LONG id = static_cast<LONG>(listData(dialog, kCertificates, index));
    CString text;
    const LRESULT length = send(dialog, kCertificates, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length > 0) {
        // LB_GETTEXTLEN does not count the terminator, but GetBufferSetLength reserves room for it
        // beyond the given length, so LB_GETTEXT fits.
        send(dialog, kCertificates, LB_GETTEXT, static_cast<WPARAM>(index),
             reinterpret_cast<LPARAM>(text.GetBufferSetLength(static_cast<int>(length))));
        text.ReleaseBuffer();
    }
    if (!text.IsEmpty() && id > 0) {
        // Set before the name, because writing the name raises certificateNameEdited, which
        // chooses the buttons by this id.
        m_nCertificate = id;
        setText(dialog, kCertificateName, text);
        certificateButtons(dialog, true);
    } else {
        certificateButtons(dialog, false);
        m_nCertificate = -1;
        send(dialog, kCertificates, LB_SETCURSEL, static_cast<WPARAM>(-1));
    }
}

// The hidden controls' commands, on the database object's Certificate set.
void bookpageWaterTypeUser::certificateAdd(HWND dialog) {
    // A certificate is stored under the holding's id, so without a loaded holding the name is
    // cleared and the field disabled.
    if (!m_bLoaded || m_nRecordID <= 0 || !m_pDatabase) {
        setText(dialog, kCertificateName, "");
        enable(dialog, kCertificateName, false);
        return;
    }
    kestraneCDatabase& d = *m_pDatabase;
    if (FAILED(d.CertificateOpenToAdd())) return;
    const CString name = fieldText(dialog, kCertificateName, 23);
    // An empty name adds no row but still reaches the close below.
    if (!name.IsEmpty() && SUCCEEDED(d.CertificateAdd())) {
        kestraneCertificate& set = *d.m_pCertificate;
        set.watertypeuserID = m_nRecordID;
        set.name = name;
        set.updt_dt = CTime::GetCurrentTime();
        // The name is cleared after a successful store alone; otherwise it stays in the field for
        // another try.
        if (SUCCEEDED(bookpageStoreRowSilently(&set))) {
            setText(dialog, kCertificateName, "");
            m_nCertificate = -1;
        }
    }
    d.CertificateClose();
}

void bookpageWaterTypeUser::certificateSave(HWND dialog) {
    if (m_nCertificate > 0 && m_pDatabase) {
        kestraneCDatabase& d = *m_pDatabase;
        const CString name = fieldText(dialog, kCertificateName, 19);
        bool stored = false;
        // The edit is tried only if the open succeeded; when either fails, stored stays false and
        // the box below reports it.
        if (SUCCEEDED(
                d.CertificateOpen(withNumber("select * from Certificate where certificateID = ", m_nCertificate))) &&
            SUCCEEDED(d.CertificateEdit())) {
            kestraneCertificate& set = *d.m_pCertificate;
            // An unchanged name counts as stored, which spares a write and the failure message.
            stored = set.name == name;
            if (!stored) {
                set.name = name;
                stored = SUCCEEDED(bookpageStoreRowSilently(&set));
            }
        }
        if (!stored) MessageBox(nullptr, "Unable to open and update Certificate record.", "Update failed", MB_OK);
        d.CertificateClose();
    }
    // Runs whether or not the save succeeded, so the fields return to the state for adding a
    // certificate.
    enable(dialog, kCertificateName, true);
    certificateButtons(dialog, false);
    setText(dialog, kCertificateName, "");
    m_nCertificate = -1;
}

void bookpageWaterTypeUser::certificateDelete(HWND dialog) {
    if (m_nCertificate > 0 && m_pDatabase) {
        kestraneCDatabase& d = *m_pDatabase;
        // The close below follows a failed open as well as a delete.
        if (FAILED(d.CertificateOpen(withNumber("select * from Certificate where certificateID = ", m_nCertificate))))
            MessageBox(nullptr, "Unable to open and delete Certificate record.", "Delete failed", MB_OK);
        else
            d.CertificateDelete(m_nCertificate);
        d.CertificateClose();
    }
    // Forgotten so that a second press of Delete finds no certificate and does nothing.
    m_nCertificate = -1;
    enable(dialog, kCertificateName, true);
    certificateButtons(dialog, false);
}
