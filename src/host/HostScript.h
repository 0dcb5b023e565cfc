#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace brinzel::host {

// Scripted input: one command a line, run in order, each when its mark is
// reached. Times are game time: the game's ticks (30 a second), so they follow
// --time-scale and wait for a game that falls behind:
//
//   1500ms move 368 390        at 1.5 s after the game was started
//   45t press left             at tick 45 (30 ticks a second)
//   +250ms release left        250 ms after the previous command ran
//   gameStart click left       once the event "gameStart" has been seen
//   page2+2t click left        the same for a scene the host reports:
//                              title, titleButtons, page1, page2, level1 to
//                              level5, intermission, gameOver, downloadFailed
//   playData#3+2t quit         2 ticks after the third "playData"
//   quit                       no mark: right after the previous command
//   repeat 10 ... end          the lines between, ten times over
//   when playData quiet 2000ms ...  beside the sequence, from where it stands
//                              in it: each time the event has come and then
//                              not for that long (a new screen), the action
//
// Actions: move X Y (window pixels), press/release left|right, click
// left|right (a press, the release 100 ms later), key press|release NAME
// (left, right, up, down, a, d, w, s, space, enter, rctrl, p, m, escape: as
// the keyboard gives them), pad attach|detach (a virtual game pad plugged in
// or out), pad press|release a|b|start|up|down|left|right, pad stick X Y
// (the left stick, -32768 .. 32767 each), screenshot FILE ("{n}" in
// it numbers the shots: 001, 002, ...), close (the game's window, as its
// close button does: the host then stops by itself), quit; and in a "when"
// line also pause DURATION, which holds the sequence for that long (but lets
// a click that has begun end: a button is not left held through it).
// "#" starts a comment; blank lines are skipped.
class HostScript {
public:
  enum class Mark { At, After, OnEvent };
  enum class Action {
    Move,
    Press,
    Release,
    Screenshot,
    Quit,
    Pause,
    Close,
    Key,
    PadAttach,
    PadDetach,
    PadButton,
    PadStick
  };
  struct Command {
    Mark mark = Mark::At;
    double ms = 0;       // At: since the start; After, OnEvent: the delay
    std::string event;   // OnEvent
    int occurrence = 1;  // OnEvent: which sighting of it
    Action action = Action::Quit;
    int x = 0, y = 0;        // Move
    int button = 0;          // Press, Release: 0 left, 1 right; Key: its code; PadButton: the pad's button
    bool down = false;       // Key, PadButton
    std::string path;        // Screenshot
    double pauseMs = 0;      // Pause
    bool endsClick = false;  // the release of a "click": a pause does not hold it
    int line = 0;
  };
  // A "when" line: fires once per quiet spell of its event.
  struct Watch {
    std::string event;
    double quietMs = 0;
    Command command;
    int known = 0;         // sightings counted so far
    double last = 0;       // when the latest of them came
    int firedAt = 0;       // sightings when it last fired
    std::size_t from = 0;  // armed once the sequence gets this far
    bool armed = false;
  };
  // What the commands act on.
  struct Target {
    virtual ~Target() = default;
    virtual void move(int x, int y) = 0;
    virtual void button(int button, bool down) = 0;
    virtual void screenshot(const std::string& path) = 0;
    virtual void quit() = 0;
    virtual void close() = 0;
    // key: a set-1 scan code; button: a pad button (0 A, 1 B, 6 start, 11 to 14 the d-pad).
    virtual void key(int /*code*/, bool /*down*/) {}
    virtual void padPlugged(bool /*in*/) {}
    virtual void padButton(int /*button*/, bool /*down*/) {}
    virtual void padStick(int /*x*/, int /*y*/) {}
  };
  // When the occurrence-th event of that name was seen (game ms), if it was.
  using Sightings = std::function<std::optional<double>(const std::string& name, int occurrence)>;

  static constexpr std::size_t maxCommands = 200000;

  // Throws std::invalid_argument "<name>:<line>: <what is wrong>".
  static HostScript parse(std::istream& in, const std::string& name);

  // Game ms since the start.
  using Clock = std::function<double()>;

  // Runs every command that is due. The clock is read again after each
  // command: the host hands input over to the game and learns the tick that
  // took it, so "+100ms" counts from there.
  void run(const Clock& now, const Sightings& seen, Target& target);
  void run(double now, const Sightings& seen, Target& target) {
    run([now] { return now; }, seen, target);
  }
  bool finished() const { return stopped || next >= commands.size(); }
  const std::vector<Command>& all() const { return commands; }
  const std::vector<Watch>& watches() const { return watchers; }

private:
  void perform(const Command& c, double now, Target& target);

  std::vector<Command> commands;
  std::vector<Watch> watchers;
  double pausedUntil = 0;
  bool stopped = false;
  std::size_t next = 0;
  double lastRan = 0;  // when the previous command ran
};

}  // namespace brinzel::host
