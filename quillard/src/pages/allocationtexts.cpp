/*
 * Supplies share-allocation pages with the stored flow setting, conversion between allocation
 * numbers and text, message texts, a check to run before a conversion, and a scoped log section.
 * The functions keep no state of their own: the setting lives in the application profile, and
 * LogFrame borrows the book it is given, which must outlive it.
 */
#include "allocationtexts.h"

#include <cstdlib>

#include "platform/number.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

namespace quillard::allocation {

// A missing entry counts as 1. Any nonzero number also reads as 1, while text without leading
// digits reads as 0.
int typeFlowSetting() { return std::atol(QuillardApp.getProfileString("WaterTypeFlow", "1")) != 0 ? 1 : 0; }

void storeTypeFlowSetting(int flag) { QuillardApp.writeProfileString("WaterTypeFlow", flag ? "1" : "0"); }

CString shown(double allocation, int places) {
    CString text;
    book::FormatDecimalPlace(&text, 0, 0, places, 10, &allocation);
    text.TrimLeft();
    return text;
}

// Unreadable text and a typed zero both give 0.0, so callers cannot tell them apart by the result.
double number(const CString& text) {
    double value = 0.0;
    return plat::parseNumber(text.str(), &value) ? value : 0.0;
}

const char kAnomalyCaption[] = "Inventory Update Anomaly";
const char kAnomalyText[] =
    "A problem occurred while adjusting inventories\n"
    "with the new Share Allocation.\n\n"
    "Resetting Share Allocation to the Original\n\n."
    "Contact Orvanet Inc. for help.\n\n"
    "Orvanet Inc. contact information is found\n"
    "in the System Information/About Kestrane menu.";

const char kUnlistedText[] =
    "Not every Share Allocation could be read: those of Zero ( 0 )\n"
    "may not all be listed. Check each on its page.\n\n";

CString sourceTypesReminder(const CString& list, long count) {
    CString text =
        "You have requested to use the Share Allocation\n"
        "for Water Source and Types\n\n"
        "You must also ensure all Water Source and Types will have a\n"
        "valid non-zero Share Allocation.\n\n";
    // The list is used only with a positive count; otherwise the general reminder stands alone.
    // Each list entry brings its own leading line break, which separates it from the text before
    // it.
    if (count > 0)
        text += CString(
                    "The following Water Source Types currently have a\n"
                    "Share Allocation of Zero ( 0 ). You must set\n"
                    "the Share Allocation for each on the Water Source/Type\n"
                    "page.\n") +
                list + "\n\n";
    return text;
}

// Must run before the first write, because the box tells the user that nothing was changed. Only
// S_OK lets the conversion go on; S_FALSE names the blocking source type, and every other code
// shows the anomaly box.
bool conversionRefused(HWND dialog, kestraneCDatabase& data, int byType, LONG id, double oldAllocation) {
    CString sourceType;
    const LONG checked = data.UpdateInventoryBlocked(byType, id, oldAllocation, &sourceType);
    if (checked == S_OK) return false;
    if (checked == S_FALSE)
        MessageBox(dialog,
                   "Inventories cannot be converted: the Water Source Type\n" + sourceType +
                       "\nhas inventory but a Share Allocation of Zero ( 0 ).\n\n"
                       "Set its Share Allocation first. Nothing was changed.",
                   "Share Allocation Required", MB_OK);
    else
        MessageBox(dialog, kAnomalyText, kAnomalyCaption, MB_OK);
    return true;
}

// A null book makes the whole object do nothing. Otherwise the count is saved and set to 0, so
// that errors inside the frame are counted from zero.
LogFrame::LogFrame(book* owner, const CString& frame) : book_(owner), frame_(frame) {
    if (!book_) return;
    errors_ = book_->bookLogGetErrorCount();
    book_->bookLogSetErrorCount(0);
    book_->bookLogStart(frame_);
}

// The count goes back only after the end line is logged. With 3 errors before the frame and 2
// inside it, the book shows 3 again afterwards.
LogFrame::~LogFrame() {
    if (!book_) return;
    book_->bookLogEnd("END - " + frame_);
    book_->bookLogSetErrorCount(errors_);
}

void LogFrame::log(const CString& entry) {
    if (book_) book_->bookLog(entry.GetString(), entry.GetLength());
}

void LogFrame::logError(const CString& entry) {
    if (book_) book_->bookLogErr(entry.GetString(), entry.GetLength());
}

}  // namespace quillard::allocation
