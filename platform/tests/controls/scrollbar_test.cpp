// The scroll bar control: what a click on each of its parts asks of its
// parent, dragging the thumb, and a bar that moves only when told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {
class ScrollBars : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        owner = Dialog(spy::open("controltests", 2000));
        // 216 high: arrows of 16 at the ends, a track of 184 between them.
        bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 216, owner.hwnd(),
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(1700)), nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        spy::handler() = [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_VSCROLL && reinterpret_cast<HWND>(lp) == bar)
                heard.push_back(std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
            return FALSE;
        };
    }
    void press(plat::ui::input::Press what, POINT at) {
        plat::ui::input::mouseButton(bar, at, plat::ui::input::Button::Left, what);
        desk.pump();
    }
    int pos() const { return static_cast<int>(SendMessage(bar, SBM_GETPOS, 0, 0)); }

    Dialog owner;
    HWND bar = nullptr;
    Log heard;
};
}  // namespace

TEST_F(ScrollBars, EachPartAsksItsStepAndTheBarMovesOnlyWhenTold) {
    // A thousand in all, a hundred in sight: the thumb is 18 long, at 99 for 450.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 450, 0};
    SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    struct Case {
        const char* part;
        LONG y;
        std::string asked;  // SB_ code and the position
    } cases[] = {
        {"upper arrow", 4, "0 450"},
        {"lower arrow", 212, "1 450"},
        {"track above the thumb", 40, "2 450"},
        {"track below the thumb", 150, "3 450"},
    };
    for (const Case& c : cases) {
        heard.clear();
        plat::ui::input::click(bar, POINT{8, c.y});
        desk.pump();
        EXPECT_EQ(heard, (Log{c.asked, "8 450"})) << c.part;  // then SB_ENDSCROLL
        EXPECT_EQ(pos(), 450) << c.part;
    }

    // The thumb taken at 105 and let go 83 lower: to the last page's start.
    heard.clear();
    press(plat::ui::input::Press::Down, POINT{8, 105});
    plat::ui::input::mouseMove(bar, POINT{8, 188});
    desk.pump();
    press(plat::ui::input::Press::Up, POINT{8, 188});
    EXPECT_EQ(heard, (Log{"5 900", "4 900", "8 450"}));
    EXPECT_EQ(pos(), 450);

    // Told, it moves within the range less the last page.
    SendMessage(bar, SBM_SETPOS, 2000, TRUE);
    EXPECT_EQ(pos(), 900);
    SendMessage(bar, SBM_SETPOS, static_cast<WPARAM>(-5), TRUE);
    EXPECT_EQ(pos(), 0);
}
