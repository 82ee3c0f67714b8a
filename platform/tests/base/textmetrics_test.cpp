/*
 * Checks that the deterministic text provider derives its sizes from the font height and is the
 * current provider.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/textmetrics.h"

TEST(TextMetrics, DeterministicProviderIsFixedPitch) {
    LOGFONT lf{};
    lf.lfHeight = -(600 * 10 / 72);  // 10 pt at 600 dpi: 83 units
    std::strcpy(lf.lfFaceName, "Courier New");
    auto& p = plat::text::deterministic();
    // Ten characters measure 498, not ten times the average of 50, so rounding each character
    // first would break this.
    EXPECT_EQ(p.textWidth(lf, 600, "XXXXXXXXXX"), 498);
    auto m = p.metrics(lf, 600);
    EXPECT_EQ(m.height, 83);
    EXPECT_EQ(m.aveCharWidth, 50);
    EXPECT_EQ(&plat::text::current(), &p);
}
