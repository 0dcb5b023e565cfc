#include "shell/ReplayMenus.h"

#include "screens/ScreenFactory.h"

namespace kestrune {

using brinzel::ScreenIndex;

void ReplayMenus::place(int index, bool fullScreen, int& x, int& y) {
  switch (static_cast<ScreenIndex>(index)) {
    case ScreenIndex::title:
      // The button of the mode in use, so the replay keeps it.
      x = fullScreen ? 220 : 504;
      y = 388;
      break;
    case ScreenIndex::instructions:
      x = 368;  // the play button of page 2; page 1 takes any click
      y = 510;
      break;
    default:
      x = 368;
      y = 300;
      break;
  }
}

ReplayMenus::Click ReplayMenus::tick(int index, bool fullScreen) {
  Click click;
  if (index != screen) {
    screen = index;
    ticks = 0;
  }
  if (index == static_cast<int>(ScreenIndex::game)) return click;
  ticks += 1;
  const int phase = ticks % period;
  if (phase == 0) click.kind = Click::Kind::press;
  else if (phase == hold && ticks > period) click.kind = Click::Kind::release;
  if (click.kind != Click::Kind::none) place(index, fullScreen, click.x, click.y);
  return click;
}

}  // namespace kestrune
