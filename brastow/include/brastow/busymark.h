// A dialog's or page's busy mark held for the length of a run: set when the
// run starts and cleared on every way out of it, a return or an exception,
// so that a run that failed never leaves its window refusing Done and Escape.
//
//   void Dialog::OnButtonRun() {
//       brastow::BusyMark busy(m_nBusy);
//       ...  // OnCancel refuses while m_nBusy is set
//   }
#pragma once

namespace brastow {

template <class Mark>
class BusyMark {
public:
    explicit BusyMark(Mark& mark) : mark_(mark) { mark_ = Mark(1); }
    ~BusyMark() {
        if (held_) mark_ = Mark();
    }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;
    // Leaves the mark set when the scope ends: the run goes on in a posted
    // message, whose own BusyMark clears it.
    void handOn() { held_ = false; }

private:
    Mark& mark_;
    bool held_ = true;
};

}  // namespace brastow
