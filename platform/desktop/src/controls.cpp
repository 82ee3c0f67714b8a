// The view of a control of the model, made by its family's factory: each
// reads what it shows from the model with the control's own messages, and
// maps a click on one of its items to the point of that item in the model, so
// the model decides what the click does.
#include <memory>

#include "controlviews.h"
#include "views.h"

namespace plat::desktop {

std::unique_ptr<View> makeControlView(HWND hwnd, Kind kind, QWidget* parent) {
    switch (kind) {
        case Kind::Static:
            return makeStaticView(hwnd, parent);
        case Kind::GroupBox:
            return makeGroupBoxView(hwnd, parent);
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::RadioButton:
            return makeButtonView(hwnd, kind, parent);
        case Kind::Edit:
        case Kind::MultiLineEdit:
            return makeEditView(hwnd, kind, parent);
        case Kind::ListBox:
            return makeListBoxView(hwnd, parent);
        case Kind::ComboBox:
            return makeComboBoxView(hwnd, parent);
        case Kind::Tab:
            return makeTabView(hwnd, parent);
        case Kind::UpDown:
            return makeUpDownView(hwnd, parent);
        case Kind::ScrollBar:
            return makeScrollBarView(hwnd, parent);
        case Kind::ListView:
            return makeListViewView(hwnd, parent);
        case Kind::TreeView:
            return makeTreeView(hwnd, parent);
        case Kind::MonthCalendar:
            return makeCalendarView(hwnd, parent);
        case Kind::DatePicker:
            return makePickerView(hwnd, parent);
        case Kind::Progress:
            return makeProgressView(hwnd, parent);
        case Kind::RichEdit:
            return makeRichView(hwnd, parent);
        default:
            return nullptr;
    }
}

}  // namespace plat::desktop
