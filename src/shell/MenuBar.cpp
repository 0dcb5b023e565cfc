#include "shell/MenuBar.h"

#include "render/FrameSet.h"
#include "render/Text.h"

namespace kestrune {
namespace {

constexpr int kRight = 736;  // the menu bar ends at the layout's right edge
constexpr int kPadding = 40;

}  // namespace

bool MenuBar::inSoundBox(const Labels& labels, int x, int y) {
  const int w1 = labels.soundWidth + kPadding;
  // The box is half open: with a label 60 wide, x runs from 636 to 735 and y from 515 to 544.
  return x >= kRight - w1 && x < kRight && y >= 515 && y < 545;
}

bool MenuBar::inQuitBox(const Labels& labels, int quitArmed, int x, int y) {
  const int w2 = labels.quitWidth + kPadding;
  const int q = quitY(quitArmed);
  return x >= kRight - w2 && x < kRight && y >= q - 15 && y < q + 15;
}

MenuBar::Click MenuBar::click(const Labels& labels, int quitArmed, int x, int y) {
  Click result;
  result.quitArmed = quitArmed;
  result.toggleSound = inSoundBox(labels, x, y);
  if (quitArmed != 0) {
    // The armed box is around y 26 and the unarmed one around y 560, so a second click on the same
    // spot cannot confirm.
    result.confirmQuit = inQuitBox(labels, quitArmed, x, y);
    result.quitArmed = 0;  // confirmed or not, a click disarms
  } else if (inQuitBox(labels, quitArmed, x, y)) {
    result.quitArmed = 1;
  }
  return result;
}

// A label over any screen: the black shadow one unit down and right, as
// ever, within a black ring two units wide around the white, so it reads on
// light sand and coral too.
void MenuBar::drawLabel(const Text& font, const std::string& label, float x, float y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= 5)
        font.drawText(label, x - 1.0f + static_cast<float>(dx), y - 1.0f + static_cast<float>(dy), 0.0f, 0.0f, 0.0f,
                      1.0f);
  font.drawText(label, x - 1.0f, y - 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

void MenuBar::draw(const Labels& labels, int quitArmed, bool soundOn, const Text& font, const FrameSet& smallButtons) {
  const int w1 = labels.soundWidth + kPadding;
  const int w2 = labels.quitWidth + kPadding;
  const int q = quitY(quitArmed);
  smallButtons.drawFrame(soundOn ? 2 : 1, 701.0f, 510.0f, 0.0f, 1.0f, 1.0f, 0.5f);
  smallButtons.drawFrame(0, 701.0f, static_cast<float>(q - 20), 0.0f, 1.0f, 1.0f, 0.5f);
  drawLabel(font, labels.sound, static_cast<float>(kRight - w1), 530.0f);
  drawLabel(font, labels.quit, static_cast<float>(kRight - w2), static_cast<float>(q));
}

}  // namespace kestrune
