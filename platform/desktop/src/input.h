// The application-wide filter that turns the user's mouse and keyboard on
// the views into the model's input.
#pragma once
#include <QObject>

namespace plat::desktop {

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// The keys a held window took while the run kept them (plat::ui::KeysWait),
// given now, in the order typed, to the model's focus as keys typed now,
// once no run keeps them: those of a window no longer in front (the focus
// gone to another top-level window, or held by another run) are dropped.
// Called where the program waits for input again.
void giveKeptKeys();
// A window of Qt's own comes in front (a message box): the keys kept for
// the window behind it are dropped.
void dropKeptKeys();

}  // namespace plat::desktop
