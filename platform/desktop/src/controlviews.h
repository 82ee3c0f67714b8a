// The factories of the controls' views: the standard controls, the tab
// control with its up-down arrows and the list view (controls.cpp), the tree
// view, month calendar, date-time picker, progress bar and rich edit (a file each).
#pragma once
#include <QWidget>
#include <memory>

#include "views.h"

namespace plat::desktop {
// Static, group box, buttons, edits, list and combo boxes, tab control, up-down, list view.
std::unique_ptr<View> makeControlView(HWND hwnd, Kind kind, QWidget* parent);
std::unique_ptr<View> makeTreeView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeCalendarView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makePickerView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeProgressView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeRichView(HWND hwnd, QWidget* parent);
}  // namespace plat::desktop
