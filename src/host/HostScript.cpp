/*
 * Reads a script of timed input and plays it against a clock. parse() turns the text into a flat
 * list of commands, with repeat blocks written out and a click split in two, and a separate list
 * of watchers from the "when" lines. run() is meant to be called again and again: each call serves
 * the watchers, then performs the commands that are due in order, and returns at the first one
 * that must wait. Between calls, the position in the list, the time of the last command, the pause
 * and each watcher's counts carry the state.
 */
#include "host/HostScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "host/WholeNumber.h"

namespace brinzel::host {
namespace {

// Has to equal GameTimeline::msPerTick, since marks in ticks are added to the times at which the
// timeline saw an event.
constexpr double msPerTick = 1000.0 / 30.0;
// How long a click holds the button between its press and its release.
constexpr double clickHoldMs = 100.0;

// Place of a script line for messages, counted from 1. fail() never returns, so the parsers below
// can end on it without returning a value.
struct Line {
  std::string name;
  int number;
  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument(name + ":" + std::to_string(number) + ": " + what);
  }
};

// "1500ms", "45t" or a plain "1500" (milliseconds).
double parseTime(const std::string& text, const Line& line) {
  std::string digits = text;
  double unit = 1.0;
  // The length must exceed 2, so a bare "ms" is not cut down to nothing but refused by the
  // character check below.
  if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "ms") == 0) {
    digits.resize(digits.size() - 2);
  } else if (!digits.empty() && digits.back() == 't') {
    digits.pop_back();
    unit = msPerTick;
  }
  // Only digits and points get through. stod alone would also take signs, exponents, hex and
  // "inf".
  if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string::npos)
    line.fail("not a time: \"" + text + "\" (write 1500ms or 45t)");
  double value = 0;
  try {
    value = std::stod(digits);
  } catch (const std::exception&) {
    line.fail("not a time: \"" + text + "\"");
  }
  // The limit applies to the number as written, before the unit is multiplied in. "45t" passes as
  // 45 and returns 1500 ms.
  if (!std::isfinite(value) || value > 1e9) line.fail("time out of range: \"" + text + "\"");
  return value * unit;
}

int parseInt(const std::string& text, const Line& line, int minimum, int maximum) {
  const std::optional<int> value = parseWholeNumber(text, minimum, maximum);
  if (!value)
    line.fail("expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
              ", got \"" + text + "\"");
  return *value;
}

// The first character decides the form: "+" counts from the previous command, a digit is a time of
// its own, anything else must be an event. An event whose name begins with a digit therefore
// cannot be used as a mark.
void parseMark(const std::string& word, HostScript::Command& c, const Line& line) {
  if (word.empty()) line.fail("missing time mark");
  if (word[0] == '+') {
    c.mark = HostScript::Mark::After;
    c.ms = parseTime(word.substr(1), line);
    return;
  }
  if (std::isdigit(static_cast<unsigned char>(word[0]))) {
    c.mark = HostScript::Mark::At;
    c.ms = parseTime(word, line);
    return;
  }
  // An event name, perhaps with "#occurrence" and "+delay".
  c.mark = HostScript::Mark::OnEvent;
  std::string name = word;
  // The delay is cut off before the occurrence, so each number is parsed alone. "playData#3+2t"
  // first gives a delay of about 66.7 ms and leaves "playData#3", which then splits into
  // occurrence 3 and the name "playData".
  const std::size_t plus = name.find('+');
  if (plus != std::string::npos) {
    c.ms = parseTime(name.substr(plus + 1), line);
    name.resize(plus);
  }
  const std::size_t hash = name.find('#');
  if (hash != std::string::npos) {
    c.occurrence = parseInt(name.substr(hash + 1), line, 1, 1000000);
    name.resize(hash);
  }
  for (char ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') line.fail("not an event name: \"" + name + "\"");
  }
  if (name.empty()) line.fail("missing event name");
  c.event = name;
}

// A missing word leaves the string empty and ends in fail() like a wrong one; the other word
// parsers below rely on the same effect.
int parseButton(std::istringstream& words, const Line& line) {
  std::string button;
  words >> button;
  if (button == "left") return 0;
  if (button == "right") return 1;
  line.fail("expected left or right, got \"" + button + "\"");
}

int parseKey(std::istringstream& words, const Line& line) {
  static const std::pair<const char*, int> keys[] = {
      {"left", 0xCB}, {"right", 0xCD}, {"up", 0xC8},    {"down", 0xD0},  {"a", 0x1E}, {"d", 0x20}, {"w", 0x11},
      {"s", 0x1F},    {"space", 0x39}, {"enter", 0x1C}, {"rctrl", 0x9D}, {"p", 0x19}, {"m", 0x32}, {"escape", 0x01}};
  std::string name;
  words >> name;
  for (const auto& [known, code] : keys)
    if (name == known) return code;
  line.fail("unknown key \"" + name + "\"");
}

int parsePadButton(std::istringstream& words, const Line& line) {
  static const std::pair<const char*, int> buttons[] = {{"a", 0},     {"b", 1},     {"start", 6}, {"up", 11},
                                                        {"down", 12}, {"left", 13}, {"right", 14}};
  std::string name;
  words >> name;
  for (const auto& [known, button] : buttons)
    if (name == known) return button;
  line.fail("unknown pad button \"" + name + "\"");
}

bool parseUpDown(std::istringstream& words, const Line& line) {
  std::string what;
  words >> what;
  if (what == "press") return true;
  if (what == "release") return false;
  line.fail("expected press or release, got \"" + what + "\"");
}

// Called once a line's words have been read, so that a surplus word is an error instead of being
// ignored.
void noMore(std::istringstream& words, const Line& line) {
  std::string extra;
  if (words >> extra) line.fail("unexpected \"" + extra + "\"");
}

// The line without its comment: "#" at a word's start ("playData#2" is a
// mark, not a comment).
void dropComment(std::string& text) {
  const std::size_t comment = text.find('#');
  if (comment != std::string::npos && (comment == 0 || std::isspace(static_cast<unsigned char>(text[comment - 1]))))
    text.resize(comment);
}

// "when EVENT quiet DURATION": the watch, and in `first` the action's word.
HostScript::Watch parseWhen(std::istringstream& words, std::string& first, const Line& line) {
  HostScript::Watch watch;
  std::string quiet, duration;
  // Words that are missing stay empty, and the checks below refuse each of them in turn, so the
  // stream itself need not be tested.
  words >> watch.event >> quiet >> duration;
  if (watch.event.empty() ||
      watch.event.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
          std::string::npos)
    line.fail("not an event name: \"" + watch.event + "\"");
  if (quiet != "quiet") line.fail("expected \"when EVENT quiet DURATION ACTION\"");
  watch.quietMs = parseTime(duration, line);
  // Replaces the caller's "when" with the word of the action, from which parseCommandStart()
  // carries on.
  if (!(words >> first)) line.fail("missing action");
  return watch;
}

// The time mark of a command, if it has one; the action's word.
std::string parseCommandStart(std::istringstream& words, const std::string& first, bool watching,
                              HostScript::Command& c, const Line& line) {
  static const char* const actions[] = {"move", "press", "release", "click", "screenshot",
                                        "quit", "pause", "close",   "key",   "pad"};
  // An action's name in first place means that there is no mark, so an event named like an action,
  // such as "pause", cannot serve as one. After "when" the word is passed on even if it is
  // unknown; parseAction() then refuses it.
  if (std::find(std::begin(actions), std::end(actions), first) != std::end(actions) || watching) {
    // No mark: right after the previous command.
    c.mark = HostScript::Mark::After;
    return first;
  }
  parseMark(first, c, line);
  std::string action;
  if (!(words >> action)) line.fail("missing action after the time mark");
  return action;
}

void parsePad(std::istringstream& words, HostScript::Command& c, const Line& line) {
  using Action = HostScript::Action;
  std::string what;
  words >> what;
  if (what == "attach" || what == "detach") {
    c.action = what == "attach" ? Action::PadAttach : Action::PadDetach;
  } else if (what == "stick") {
    std::string x, y;
    words >> x >> y;
    c.action = Action::PadStick;
    c.x = parseInt(x, line, -32768, 32767);
    c.y = parseInt(y, line, -32768, 32767);
  } else {
    // The word has already been taken from the line, so it gets a stream of its own for
    // parseUpDown() to check it and word the error.
    std::istringstream again(what);
    c.action = Action::PadButton;
    c.down = parseUpDown(again, line);
    c.button = parsePadButton(words, line);
  }
}

// The action's words into c. A click is a press and, held a moment, its
// release: the press goes to `before`, c becomes the release.
void parseAction(const std::string& action, std::istringstream& words, bool watching, HostScript::Command& c,
                 std::vector<HostScript::Command>& before, const Line& line) {
  using Action = HostScript::Action;
  if (action == "move") {
    std::string x, y;
    words >> x >> y;
    c.action = Action::Move;
    c.x = parseInt(x, line, -32768, 32767);
    c.y = parseInt(y, line, -32768, 32767);
  } else if (action == "press" || action == "release") {
    c.action = action == "press" ? Action::Press : Action::Release;
    c.button = parseButton(words, line);
  } else if (action == "click") {
    // A watch holds a single command, but a click needs two.
    if (watching) line.fail("a \"when\" line cannot click (press, then release on another)");
    c.action = Action::Press;
    c.button = parseButton(words, line);
    noMore(words, line);
    // The press keeps the mark of the line and goes into the list first. "500ms click left"
    // becomes a press at 500 ms and a release 100 ms after that press has run.
    before.push_back(c);
    c.mark = HostScript::Mark::After;
    c.ms = clickHoldMs;
    c.action = Action::Release;
    // Lets run() perform the release even during a pause, so the button is not held until the
    // pause is over.
    c.endsClick = true;
  } else if (action == "screenshot") {
    // Takes the rest of the line, so the file name may contain spaces; blanks at both ends are
    // dropped.
    std::getline(words >> std::ws, c.path);
    while (!c.path.empty() && std::isspace(static_cast<unsigned char>(c.path.back()))) c.path.pop_back();
    if (c.path.empty()) line.fail("screenshot needs a file name");
    c.action = Action::Screenshot;
  } else if (action == "key") {
    c.action = Action::Key;
    c.down = parseUpDown(words, line);
    c.button = parseKey(words, line);
  } else if (action == "pad") {
    parsePad(words, c, line);
  } else if (action == "quit") {
    c.action = Action::Quit;
  } else if (action == "close") {
    c.action = Action::Close;
  } else if (action == "pause") {
    std::string duration;
    words >> duration;
    c.action = Action::Pause;
    c.pauseMs = parseTime(duration, line);
  } else {
    line.fail("unknown action \"" + action + "\"");
  }
}

// Open repeat blocks: where each began in the command list and its count.
struct Block {
  // An index, not an iterator, because the command list may move in memory as it grows.
  std::size_t first;
  int count;
  int line;
};

// "end" of the innermost open block: its commands again, count times in all.
void closeBlock(std::vector<Block>& blocks, std::vector<HostScript::Command>& commands, const Line& line) {
  const Block block = blocks.back();
  blocks.pop_back();
  // The body is copied first: a vector must not be given a range of its own elements to insert.
  const std::vector<HostScript::Command> body(commands.begin() + static_cast<std::ptrdiff_t>(block.first),
                                              commands.end());
  // Checked before anything is inserted, so nested blocks cannot fill the memory first. Three
  // commands from index 2, repeated 4 times, make 3 * 4 + 2 = 14 in all.
  if (body.size() * static_cast<std::size_t>(block.count) + block.first > HostScript::maxCommands)
    line.fail("the script expands to more than " + std::to_string(HostScript::maxCommands) + " commands");
  // Starts at 1 because the body already stands in the list once. An inner block is written out
  // before the outer one closes, so its copies are repeated along with the rest.
  for (int i = 1; i < block.count; ++i) commands.insert(commands.end(), body.begin(), body.end());
}

}  // namespace

HostScript HostScript::parse(std::istream& in, const std::string& name) {
  HostScript script;
  std::vector<Block> blocks;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    const Line line{name, number};
    dropComment(text);
    std::istringstream words(text);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "repeat") {
      std::string count;
      words >> count;
      // The current length of the list is where the block's first command will go.
      blocks.push_back({script.commands.size(), parseInt(count, line, 1, 100000), number});
      noMore(words, line);
      continue;
    }
    if (first == "end") {
      if (blocks.empty()) line.fail("\"end\" without \"repeat\"");
      noMore(words, line);
      closeBlock(blocks, script.commands, line);
      continue;
    }
    const bool watching = first == "when";
    Watch watch;
    if (watching) watch = parseWhen(words, first, line);
    Command c;
    c.line = number;
    const std::string action = parseCommandStart(words, first, watching, c, line);
    // For a click this already puts the press into the list; c comes back as the release and is
    // added below.
    parseAction(action, words, watching, c, script.commands, line);
    noMore(words, line);
    if (watching) {
      // A block repeats only commands from the list, and watchers are kept outside it.
      if (!blocks.empty()) line.fail("\"when\" inside \"repeat\"");
      watch.command = c;
      // The watch is armed once run() has performed all the commands written above it.
      watch.from = script.commands.size();
      script.watchers.push_back(watch);
      continue;
    }
    script.commands.push_back(c);
    // Checked after the push, so it also counts the extra press of a click.
    if (script.commands.size() > maxCommands)
      line.fail("the script has more than " + std::to_string(maxCommands) + " commands");
  }
  // The message points to the innermost block still open, not to the end of the script.
  if (!blocks.empty()) Line{name, blocks.back().line}.fail("\"repeat\" without \"end\"");
  return script;
}

// Serves both the watchers and the command list; "now" is needed only for the end of a pause.
void HostScript::perform(const Command& c, double now, Target& target) {
  switch (c.action) {
    case Action::Move: target.move(c.x, c.y); break;
    case Action::Press: target.button(c.button, true); break;
    case Action::Release: target.button(c.button, false); break;
    case Action::Screenshot: target.screenshot(c.path); break;
    case Action::Quit:
      // Set before the target is told, and checked by run() after each action, so nothing follows
      // a quit, neither in this call nor in later ones.
      stopped = true;
      target.quit();
      break;
    // The later end wins: with a pause until 5000, a pause of 500 begun at 1000 does not shorten
    // it.
    case Action::Pause: pausedUntil = std::max(pausedUntil, now + c.pauseMs); break;
    case Action::Close: target.close(); break;
    case Action::Key: target.key(c.button, c.down); break;
    case Action::PadAttach: target.padPlugged(true); break;
    case Action::PadDetach: target.padPlugged(false); break;
    case Action::PadButton: target.padButton(c.button, c.down); break;
    case Action::PadStick: target.padStick(c.x, c.y); break;
  }
}

void HostScript::run(const Clock& clock, const Sightings& seen, Target& target) {
  if (stopped) return;
  double now = clock();
  for (Watch& w : watchers) {
    if (next < w.from) continue;
    // Asks for the next unknown sighting until there is none, so several that came since the last
    // call are all counted and w.last ends at the newest.
    while (const std::optional<double> at = seen(w.event, w.known + 1)) {
      ++w.known;
      w.last = *at;
    }
    // What came before the watch was armed does not count.
    if (!w.armed) {
      w.armed = true;
      w.firedAt = w.known;
    }
    // Fires once for each spell of quiet. With 500 ms and sightings at 1000 and 1300 nothing
    // happens at 1500; from 1800 on the command runs, and then not again until another sighting
    // arrives. A pause does not hold watchers back.
    if (w.known > w.firedAt && now >= w.last + w.quietMs) {
      w.firedAt = w.known;
      perform(w.command, now, target);
      if (stopped) return;
      now = clock();
    }
  }
  while (next < commands.size()) {
    const Command& c = commands[next];
    if (now < pausedUntil && !c.endsClick) return;
    double due = 0;
    if (c.mark == Mark::At) {
      due = c.ms;
    } else if (c.mark == Mark::After) {
      // Counts from when the previous command was done, not from when it was due, so a late
      // command pushes back those chained to it by "+".
      due = lastRan + c.ms;
    } else {
      const std::optional<double> at = seen(c.event, c.occurrence);
      // The event has not come yet. Commands run strictly in order, so the ones behind it wait as
      // well, even if their own times have passed.
      if (!at) return;
      due = *at + c.ms;
    }
    if (now < due) return;
    // Moved on before the action, so this command is already behind us whatever the target does.
    ++next;
    perform(c, now, target);
    if (stopped) return;
    // Read again because an action may take time, which a following "+" must not count. Watchers
    // leave lastRan alone, so their actions do not shift the list's timing.
    now = clock();
    lastRan = now;
  }
}

}  // namespace brinzel::host
