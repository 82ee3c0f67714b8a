// The common dialogs of the printing layer (file, font, print, preview)
// answered with Qt dialogs.
#pragma once
#include "platform/commondialogs.h"
#include "platform/ui.h"

namespace plat::desktop {
// False when cancelled, or for a kind the desktop has no dialog for.
bool askCommonDialog(plat::ui::CommonDialogRequest& request);
// The preview's pages in a window of their own until Close (false) or Print
// (true, req.print set); preview.cpp.
bool showPreviewWindow(plat::dialogs::PreviewRequest& req);
}  // namespace plat::desktop
