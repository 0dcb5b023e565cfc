#include "shell/ReplayMenus.h"

#include "screens/ScreenFactory.h"

namespace kestrune {

namespace {

using brinzel::ScreenIndex;

// Where each screen takes the click that moves it on.
void placeFor(int index, bool fullScreen, ReplayMenus::Click& click) {
  switch (static_cast<ScreenIndex>(index)) {
    case ScreenIndex::title:
      // The button of the mode in use, so the replay keeps it.
      click.x = fullScreen ? 220 : 504;
      click.y = 388;
      break;
    case ScreenIndex::instructions:
      click.x = 368;  // the play button of page 2; page 1 takes any click
      click.y = 510;
      break;
    default:
      click.x = 368;
      click.y = 300;
      break;
  }
}

}  // namespace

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
  if (click.kind != Click::Kind::none) placeFor(index, fullScreen, click);
  return click;
}

}  // namespace kestrune
