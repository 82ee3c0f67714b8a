// What a question showed of the stored data (a payments total, the periods a
// run replaces, the holders of a transfer), kept so that the unit of work
// acting on the answer reads it again: another desk may have changed it
// while the question was up, and then the unit writes nothing.
//
//   ShownFigures periods([&](CString* text) { return readPeriods(text); });
//   if (!periods.read()) return;                 // before the question
//   ... MessageBox(question with periods.shown()) ...
//   inUnit(..., [&]() -> LONG {
//       if (!periods.stillAsShown()) return E_FAIL;   // writes nothing
//       ...
//   });
//   if (periods.changed()) sayFiguresChanged(owner, "EXISTING Billing Periods", "", caption);
#pragma once
#include <functional>
#include <utility>

#include "platform/cstring.h"
#include "platform/winapi.h"

namespace tamsett {

// A run's check, made first inside its unit of work: false stops the run
// before it writes.
using AsShown = std::function<bool()>;

class ShownFigures {
public:
    // Reads the figures as one text; false when they could not be read.
    using Read = std::function<bool(CString* figures)>;
    explicit ShownFigures(Read read = {}) : read_(std::move(read)) {}

    // Before the question: reads them; false when they could not be read.
    bool read();
    // Before the question, when what it shows was known already (a total the
    // page keeps): `figures` as the read gives them.
    void take(const CString& figures);
    const CString& shown() const { return shown_; }

    // Inside the unit: reads them again; false when they could not be read
    // or read otherwise than shown.
    bool stillAsShown();
    // After stillAsShown answered false: whether they were read and changed.
    bool changed() const { return changed_; }
    // The check for a run that takes one.
    AsShown check() {
        return [this] { return stillAsShown(); };
    }

private:
    Read read_;
    CString shown_;
    bool changed_ = false;
};

// The refusal after a unit that stopped because what the question showed
// changed (shown once the unit has ended, never while it holds the write
// lock): "The <subject> changed at another workstation" and "while this run
// waited to start.", an empty line, `now` followed by an empty line when
// given, then "Nothing was changed. Please try this operation again.".
CString figuresChangedText(const CString& subject, const CString& now);
void sayFiguresChanged(HWND owner, const CString& subject, const CString& now, const char* caption);

}  // namespace tamsett
