#include <gtest/gtest.h>

#include "shell/MenuBar.h"

using kestrune::MenuBar;

namespace {

MenuBar::Labels labels() {
  MenuBar::Labels l;
  l.sound = "Sound off";
  l.quit = "Quit game";
  l.soundWidth = 60;  // box from 636 to 735
  l.quitWidth = 80;   // box from 616 to 735
  return l;
}

}  // namespace

TEST(MenuBar, SoundBoxEdges) {
  struct Case {
    int x, y;
    bool toggles;
  } cases[] = {{735, 544, true},  {636, 515, true},  {736, 530, false},
               {735, 545, false}, {635, 530, false}, {700, 514, false}};
  for (const Case& c : cases) {
    MenuBar::Click click = MenuBar::click(labels(), 0, c.x, c.y);
    EXPECT_EQ(click.toggleSound, c.toggles) << c.x << "," << c.y;
    EXPECT_FALSE(click.confirmQuit);
  }
}

TEST(MenuBar, QuitArmsThenConfirmsAtTheTop) {
  // Unarmed: the quit box sits around y 560.
  MenuBar::Click arm = MenuBar::click(labels(), 0, 700, 560);
  EXPECT_EQ(arm.quitArmed, 1);
  EXPECT_FALSE(arm.confirmQuit);
  // Armed: the label moved to y 26; a click there confirms and disarms.
  MenuBar::Click confirm = MenuBar::click(labels(), 1, 700, 26);
  EXPECT_TRUE(confirm.confirmQuit);
  EXPECT_EQ(confirm.quitArmed, 0);
  // Armed, clicking where the bottom box was only disarms.
  MenuBar::Click elsewhere = MenuBar::click(labels(), 1, 700, 560);
  EXPECT_FALSE(elsewhere.confirmQuit);
  EXPECT_EQ(elsewhere.quitArmed, 0);
  // Armed, a click on the sound box toggles the sound and disarms.
  MenuBar::Click sound = MenuBar::click(labels(), 1, 700, 530);
  EXPECT_TRUE(sound.toggleSound);
  EXPECT_EQ(sound.quitArmed, 0);
}
