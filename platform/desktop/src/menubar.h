// Menus of the model shown as Qt menus: a window's menu bar, and popups
// tracked at a point.
#pragma once
#include <QPoint>

#include "platform/menus.h"

class QMenuBar;
class QWidget;

namespace plat::desktop {

// A top-level window's menu bar.
QMenuBar* makeMenuBar(QWidget* window);

// Makes the bar show the window's menu: in place when only texts and states
// changed, rebuilt otherwise.
void syncMenuBar(QMenuBar* bar, HWND hwnd, HMENU menu);

// Shows the popup at a global point until the user chooses; the command, or 0.
UINT runPopup(HMENU menu, HWND owner, QPoint global);

}  // namespace plat::desktop
