// The common controls register here.
#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {
void registerCommonControls() {}
}  // namespace plat::win

// The controls are registered with the window layer; nothing to load.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) { return icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX); }
void InitCommonControls() {}
