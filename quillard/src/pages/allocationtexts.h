// What the "Types" and "Sources/Types" pages share about share allocations:
// the level in force ("WaterTypeFlow"), an allocation as the pages show and
// log it, and the texts of their allocation boxes.
#pragma once
#include "brastow/book.h"
#include "platform/cstring.h"
#include "platform/handles.h"

class kestraneCDatabase;

namespace quillard::allocation {

// "WaterTypeFlow" as stored (default "1"): 1 with type flows in use, 0 at the
// source-type level.
int typeFlowSetting();
void storeTypeFlowSetting(int flag);

// The allocation rounded to the decimal places in a field of 10, without the
// leading blanks: 0.8 reads "0.80" with 2 places.
CString shown(double allocation, int places);

// The number a field's text stands for; 0.0 when it is none.
double number(const CString& text);

// The box after a conversion that was rolled back.
extern const char kAnomalyCaption[];
extern const char kAnomalyText[];

// Said in a reminder whose list could not be read whole (its read failed,
// or a Cancel stopped it): the list may leave some out.
extern const char kUnlistedText[];

// The reminder of the source types ("source type" per line, each after "\n")
// without an allocation.
CString sourceTypesReminder(const CString& list, long count);

// Whether a conversion of the scope must be refused before anything is
// written: a holding or lease with inventory but no allocation to convert it
// from (the box names its source type), or a check that could not run (the
// anomaly box). The boxes are owned by `dialog`.
bool conversionRefused(HWND dialog, kestraneCDatabase& data, int byType, LONG id, double oldAllocation);

// Logs `entry` in the book's log, between the start and end lines of `frame`
// ("END - " + frame), keeping the book's logged-error count as it was.
class LogFrame {
public:
    LogFrame(book* owner, const CString& frame);
    ~LogFrame();
    LogFrame(const LogFrame&) = delete;
    LogFrame& operator=(const LogFrame&) = delete;
    void log(const CString& entry);
    void logError(const CString& entry);

private:
    book* book_;
    CString frame_;
    LONG errors_ = 0;
};

}  // namespace quillard::allocation
