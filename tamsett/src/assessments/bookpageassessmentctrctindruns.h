// The individual assessment run and the water bill run of the User
// Assessments/Billing page, without windows.
//
// The assessment run replaces every individual assessment (WaterAssessmentInd)
// and removes every bill, its history and every past-due charge; for each
// user, in name order:
// - one row per assessment entity that the allocations of the user's counted
//   holdings attract (a holding counts unless its certificate inventory is
//   marked not valid): the shares and amounts of all the entity's matching
//   allocations summed, the amount raised to the entity's minimum;
// - one row per global entity (company rows with bIsGlobal) over all the
//   user's shares, raised to the entity's minimum, written when above 0;
// - with shares assessed, a minimum row (-2, 0.0 shares) for what the total
//   lacks of the minimum.
// The bill run replaces every bill (history and past-due charges go with
// them) by one bill per individual row.
//
// Each run is one unit of work: a run that cannot complete, or that its
// progress tells to stop, leaves the previous rows and bills as they were. A run given `asShown` (what a
// question showed, read again) makes that check first inside its unit and,
// when it fails, writes nothing.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"
#include "shownfigures.h"

class kestraneCDatabase;

namespace tamsett {

// Progress lines for the Create dialogs' status lists.
using StatusLine = std::function<void(const CString& line)>;
// How far a run is: `done` of `total` holders or rows, heard before each is
// written; false stops the run (cancelled: nothing changed).
using Progress = std::function<bool(LONG done, LONG total)>;
// Whether the run goes on past `done` of `total` (no progress: it does).
inline bool goesOn(const Progress& progress, LONG done, size_t total) {
    return !progress || progress(done, static_cast<LONG>(total));
}

// The minimum assessment per user from its stored text: its leading digits
// and decimal points, 0.0 when the text does not begin with one.
double minimumAssessment(const CString& stored);

// The assessment run with the minimum as stored ("AssessBillMinimumAmount").
// 0; E_FAIL when the run could not complete, E_ABORT when its progress
// stopped it (either way nothing changed).
LONG IndividualAssessmentsCreate(kestraneCDatabase& database, const CString& minimumText, const StatusLine& status,
                                 const Progress& progress = {}, const AsShown& asShown = {});

// The bill run: balance = the row's amount, payment 0.0, "Creat", the due
// date given (12/31/2036 23:59:59 without one) and the past-due percentage
// (0.0 without one). 0; E_FAIL when the run could not complete, E_ABORT
// when its progress stopped it (either way nothing changed).
LONG WaterBillsCreate(kestraneCDatabase& database, const CTime* dateDue, const double* pastduePrcnt,
                      const Progress& progress = {}, const AsShown& asShown = {});

// The payments on the water bills as the "Payments exist" questions show
// them (rules::paymentsFigure of the sum looked up now), to be read again
// inside the run that deletes them.
ShownFigures paymentsFigures(kestraneCDatabase& database);
// The box after a run stopped because the payments changed since its
// question, with the total now ("Payments : $"), under the question's caption.
void sayPaymentsChanged(HWND owner, double total, const char* caption);

}  // namespace tamsett
