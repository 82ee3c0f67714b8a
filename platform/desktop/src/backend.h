// The desktop backend of the model's blocking calls.
#pragma once
#include <QObject>
#include <atomic>
#include <vector>

#include "platform/ui.h"

class QEventLoop;

namespace plat::desktop {

class QtBackend : public QObject, public plat::ui::Backend {
public:
    bool waitForMessage() override;
    void runModal(const plat::ui::ModalInfo& info) override;
    int messageBox(const plat::ui::MessageBoxRequest& request) override;
    bool commonDialog(plat::ui::CommonDialogRequest& request) override;
    void messagePosted() override;
    void poll() override;

    bool unattended = false;
    int asked = 0;

private:
    void wake();
    std::atomic<bool> posted_{false};
    std::vector<QEventLoop*> waiting_;
};

// The widget a dialog of the model's owner window should sit over, or null.
QWidget* ownerWidget(HWND owner);
// A point of the model's screen as Qt's global point, over the window's view.
QPoint toGlobal(HWND hwnd, POINT screen);

}  // namespace plat::desktop
