// The application-wide filter that turns the user's mouse and keyboard on
// the views into the model's input.
#pragma once
#include <QObject>

namespace plat::desktop {

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

}  // namespace plat::desktop
