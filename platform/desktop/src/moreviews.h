// Views of the tree view, month calendar, date-time picker, progress bar
// and rich edit, and the print-preview window.
#pragma once
#include <QWidget>
#include <memory>

#include "platform/commondialogs.h"
#include "views.h"

namespace plat::desktop {
std::unique_ptr<View> makeTreeView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeCalendarView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makePickerView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeProgressView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> makeRichView(HWND hwnd, QWidget* parent);
// The preview's pages until Close (false) or Print (true, req.print set).
bool showPreviewWindow(plat::dialogs::PreviewRequest& req);
}  // namespace plat::desktop
