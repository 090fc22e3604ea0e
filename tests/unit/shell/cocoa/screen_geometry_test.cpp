#include "shell/cocoa/portable/screen_geometry.hpp"

#include <gtest/gtest.h>

namespace {

using shell::PhysicalPosition;
using shell::PhysicalRect;
using shell::PhysicalSize;
using shell::cocoa::AppKitRect;

constexpr double k_primary_height = 900.0;

TEST(ScreenGeometry, AWindowAtTheTopLeftOfThePrimaryScreen) {
    // A 1280 x 800 frame touching the top edge of a 900-point-high screen.
    const AppKitRect frame{0, 100, 1280, 800};
    EXPECT_EQ(shell::cocoa::physical_rect(frame, k_primary_height, 1.0), (PhysicalRect{{0, 0}, {1280, 800}}));
    EXPECT_EQ(shell::cocoa::physical_rect(frame, k_primary_height, 2.0), (PhysicalRect{{0, 0}, {2560, 1600}}));
}

TEST(ScreenGeometry, TheTopEdgeCountsDownFromThePrimaryScreensTop) {
    const AppKitRect frame{50, 300, 400, 200};  // top edge at 500 points up
    EXPECT_EQ(shell::cocoa::physical_rect(frame, k_primary_height, 2.0), (PhysicalRect{{100, 800}, {800, 400}}));
}

TEST(ScreenGeometry, ScreensAboveAndLeftOfThePrimaryHaveNegativePositions) {
    // A screen placed above the primary one: its bottom edge is the primary's top.
    EXPECT_EQ(shell::cocoa::physical_rect({-1440, 900, 1440, 900}, k_primary_height, 1.0),
              (PhysicalRect{{-1440, -900}, {1440, 900}}));
    // A screen below it reaches further down than the primary's height.
    EXPECT_EQ(shell::cocoa::physical_point(10, -100, k_primary_height, 1.0), (PhysicalPosition{10, 1000}));
}

TEST(ScreenGeometry, FractionalScalesRoundToTheNearestPixel) {
    EXPECT_EQ(shell::cocoa::physical_size(1280.4, 799.5, 1.5), (PhysicalSize{1921, 1199}));
    EXPECT_EQ(shell::cocoa::physical_point(0.3, k_primary_height - 0.3, k_primary_height, 1.5),
              (PhysicalPosition{0, 0}));
}

TEST(ScreenGeometry, ANegativeSizeIsNone) {
    EXPECT_EQ(shell::cocoa::physical_size(-5, 10, 2.0), (PhysicalSize{0, 20}));
}

}  // namespace
