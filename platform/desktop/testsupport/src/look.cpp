#include "desktoptest/look.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <optional>
#include <utility>

#include "testsupport/begun.h"

namespace desktoptest {

// The look's timer, its deadline and its entry among what the test began.
// It deletes itself once it has ended.
class Looker : public QObject {
public:
    Looker(std::string what, std::function<bool()> step, std::chrono::milliseconds within)
        : what_(std::move(what)),
          step_(std::move(step)),
          until_(within > within.zero() ? std::optional(std::chrono::steady_clock::now() + within) : std::nullopt),
          begun_("the look for " + what_, [this] { finish(); }) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { turn(); });
        timer_.start(0);
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        timer_.stop();
        begun_.end();
        deleteLater();
    }
    bool finished() const { return finished_; }

private:
    // The next turn is set only once this one is over: a step that clicks
    // into a loop of the program's own is never entered again from there.
    void turn() {
        if (finished_) return;
        QPointer<Looker> self(this);
        const bool done = step_();
        if (!self || finished_) return;
        if (done) {
            finish();
            return;
        }
        if (until_ && std::chrono::steady_clock::now() >= *until_) {
            ADD_FAILURE() << what_ << " never came";
            finish();
            return;
        }
        timer_.start(5);
    }

    std::string what_;
    std::function<bool()> step_;
    std::optional<std::chrono::steady_clock::time_point> until_;
    testsupport::Begun begun_;
    QTimer timer_;
    bool finished_ = false;
};

Look::Look(std::string what, std::function<bool()> step, std::chrono::milliseconds within)
    : looker_(new Looker(std::move(what), std::move(step), within)) {}

Look::~Look() { end(); }

void Look::end() {
    if (looker_) looker_->finish();
}

bool Look::looking() const { return looker_ && !looker_->finished(); }

bool canBeClicked(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled() || w->rect().isEmpty()) return false;
    const QWindow* window = w->window()->windowHandle();
    return window && window->isExposed();
}

void lookUntil(std::string what, std::function<bool()> step, std::chrono::milliseconds within) {
    new Looker(std::move(what), std::move(step), within);
}

}  // namespace desktoptest
