#pragma once

#include <string>

namespace kestrune {

class FrameSet;
class Text;

// The sound switch and the two-step quit control drawn over every screen
// that asks for them. The click rules are plain arithmetic; drawing takes
// the level art's medium font and small buttons.
class MenuBar {
public:
  struct Labels {
    std::string sound;   // "sound_off" while sound is on, else "sound_on"
    std::string quit;    // "sure_quit_game" while armed, else "quit_game"
    int soundWidth = 0;  // measured label widths
    int quitWidth = 0;
  };

  struct Click {
    bool toggleSound = false;
    bool confirmQuit = false;
    int quitArmed = 0;  // the armed state after the click
  };

  // Where the quit label sits: at the top while armed, else at the bottom.
  static int quitY(int quitArmed) { return quitArmed != 0 ? 26 : 560; }
  static bool inSoundBox(const Labels& labels, int x, int y);
  static bool inQuitBox(const Labels& labels, int quitArmed, int x, int y);

  // What one pending click at (x, y) does.
  static Click click(const Labels& labels, int quitArmed, int x, int y);

  // Icons first, then the labels; positions come from the labels measured
  // before the click was handled.
  static void draw(const Labels& labels, int quitArmed, bool soundOn, const Text& font, const FrameSet& smallButtons);

private:
  // The label's shadow corner at (x, y), the white one unit up and left.
  static void drawLabel(const Text& font, const std::string& label, float x, float y);
};

}  // namespace kestrune
