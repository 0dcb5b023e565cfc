// A replay's own clicks on the screens between the levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreenFactory.h"
#include "shell/ReplayMenus.h"

using namespace kestrune;
using Kind = ReplayMenus::Click::Kind;

namespace {

// What the clicks of `ticks` ticks on one screen are, as "tick:p x,y" or
// "tick:r x,y".
std::vector<std::string> clicks(ReplayMenus& menus, brinzel::ScreenIndex screen, int ticks, bool full = false) {
  std::vector<std::string> out;
  for (int t = 1; t <= ticks; ++t) {
    const ReplayMenus::Click c = menus.tick(static_cast<int>(screen), full);
    if (c.kind == Kind::none) continue;
    out.push_back(std::to_string(t) + (c.kind == Kind::press ? ":p " : ":r ") + std::to_string(c.x) + "," +
                  std::to_string(c.y));
  }
  return out;
}

}  // namespace

TEST(ReplayMenus, EachScreenIsClickedOnceASecondWhereItTakesTheClick) {
  using brinzel::ScreenIndex;
  using Lines = std::vector<std::string>;
  ReplayMenus menus;
  EXPECT_EQ(clicks(menus, ScreenIndex::title, 65),
            (Lines{"30:p 504,388", "32:r 504,388", "60:p 504,388", "62:r 504,388"}));
  // A new screen counts from its start; page 2's play button is under the click.
  EXPECT_EQ(clicks(menus, ScreenIndex::instructions, 32), (Lines{"30:p 368,510", "32:r 368,510"}));
  EXPECT_EQ(clicks(menus, ScreenIndex::game, 100), Lines{}) << "a level takes the recorded input only";
  EXPECT_EQ(clicks(menus, ScreenIndex::intermission, 30), (Lines{"30:p 368,300"}));
  EXPECT_EQ(clicks(menus, ScreenIndex::gameOver, 30), (Lines{"30:p 368,300"}));
  ReplayMenus full;
  EXPECT_EQ(clicks(full, ScreenIndex::title, 30, true), (Lines{"30:p 220,388"})) << "full screen stays full screen";
}
