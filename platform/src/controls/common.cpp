// The common controls register with the window layer when it starts.
#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {
void registerCommonControls() {
    registerBuiltinClass(WC_TABCONTROL, tabProc);
    registerBuiltinClass(WC_LISTVIEW, listViewProc);
    registerBuiltinClass(WC_HEADER, headerProc);
    registerBuiltinClass(WC_TREEVIEW, treeViewProc);
    registerBuiltinClass(MONTHCAL_CLASS, monthCalendarProc);
    registerBuiltinClass(DATETIMEPICK_CLASS, dateTimePickerProc);
    registerBuiltinClass(PROGRESS_CLASS, progressProc);
    registerBuiltinClass(UPDOWN_CLASS, upDownProc);
}
}  // namespace plat::win

// The classes are there from the start; nothing to load.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
    return icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
void InitCommonControls() {}
