// The factories of the controls' views: one source per family of the
// standard controls (statics, group boxes and buttons; edits; list boxes;
// combo boxes; the tab control and up-down; scroll bars; the list view), and the tree
// view, month calendar, date-time picker, progress bar and rich edit (a file
// each). makeControlView (controls.cpp) picks the family of a control.
#pragma once
#include <QWidget>
#include <memory>

#include "views.h"

namespace plat::desktop {
// The view of any control of the model, by its kind; null for a window that is no control.
std::unique_ptr<View> makeControlView(HWND hwnd, Kind kind, QWidget* parent);
// Statics, group boxes, push buttons, check boxes and radio buttons (buttons.cpp).
std::unique_ptr<View> makeStaticView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeGroupBoxView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeButtonView(HWND hwnd, Kind kind, QWidget* parent);
// One-line and multi-line edits (edits.cpp).
std::unique_ptr<View> makeEditView(HWND hwnd, Kind kind, QWidget* parent);
// List boxes (listboxes.cpp), drop-down and simple combo boxes (comboboxes.cpp).
std::unique_ptr<View> makeListBoxView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeComboBoxView(HWND hwnd, QWidget* parent);
// The tab control and the up-down control (tabs.cpp).
std::unique_ptr<View> makeTabView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeUpDownView(HWND hwnd, QWidget* parent);
// Scroll bar controls (scrollbars.cpp).
std::unique_ptr<View> makeScrollBarView(HWND hwnd, QWidget* parent);
// Report list views (listview.cpp).
std::unique_ptr<View> makeListViewView(HWND hwnd, QWidget* parent);
// The tree view, month calendar, date-time picker, progress bar and rich edit.
std::unique_ptr<View> makeTreeView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeCalendarView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makePickerView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeProgressView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeRichView(HWND hwnd, QWidget* parent);
}  // namespace plat::desktop
