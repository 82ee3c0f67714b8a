// The common dialogs of the printing layer (file, font, print, preview)
// answered with Qt dialogs.
#pragma once
#include "platform/ui.h"

namespace plat::desktop {
// False when cancelled, or for a kind the desktop has no dialog for.
bool askCommonDialog(plat::ui::CommonDialogRequest& request);
}
