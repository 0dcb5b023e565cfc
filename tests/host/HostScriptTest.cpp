/*
 * Drives parsed play scripts with made-up clocks and event times and checks which commands come
 * out at which moment. A case parses a text, then calls run with the current time, a function that
 * tells when the nth sighting of an event was, and a target that writes down the calls it gets.
 * The script keeps its place between calls, so the times within a case build on one another and
 * the checks cannot be reordered. The last case covers texts the parser must refuse.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostScript.h"

namespace brinzel::host {
namespace {

// The name given here is what refusals start with, followed by the line number, as in
// "play.txt:1:".
HostScript parse(const std::string& text) {
  std::istringstream in(text);
  return HostScript::parse(in, "play.txt");
}

// Turns each call into a short string, so that a whole pass can be compared with a list. Nothing
// here empties the list: a case that uses a Recorder without Runner sees the calls of its earlier
// passes too.
struct Recorder : HostScript::Target {
  void move(int x, int y) override { done.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
  void button(int b, bool down) override { done.push_back(std::string(down ? "down " : "up ") + (b ? "R" : "L")); }
  void screenshot(const std::string& path) override { done.push_back("shot " + path); }
  void quit() override { done.push_back("quit"); }
  void close() override { done.push_back("close"); }
  void key(int code, bool down) override { done.push_back((down ? "key down " : "key up ") + std::to_string(code)); }
  void padPlugged(bool in) override { done.push_back(in ? "pad in" : "pad out"); }
  void padButton(int b, bool down) override { done.push_back((down ? "pad down " : "pad up ") + std::to_string(b)); }
  void padStick(int x, int y) override { done.push_back("stick " + std::to_string(x) + " " + std::to_string(y)); }
  std::vector<std::string> done;
};

// Holds all that a script needs between passes. The lambda in seen keeps a pointer to this very
// object, so a copied Runner would go on reading the events of the first one.
struct Runner {
  HostScript script;
  Recorder target;
  std::map<std::string, std::vector<double>> events;
  // Sightings count from 1, hence the n - 1 below; n must not be 0. With the times {4000}, n = 1
  // gives 4000 and n = 2 gives nothing, which a script takes as "not yet".
  HostScript::Sightings seen = [this](const std::string& name, int n) -> std::optional<double> {
    auto it = events.find(name);
    if (it == events.end() || n > static_cast<int>(it->second.size())) return std::nullopt;
    return it->second[static_cast<std::size_t>(n - 1)];
  };
  // Clearing first makes the result the commands of this pass alone.
  std::vector<std::string> at(double now) {
    target.done.clear();
    script.run(now, seen, target);
    return target.done;
  }
};

using Done = std::vector<std::string>;

TEST(HostScript, RunsCommandsInOrderAtTimeTickRelativeAndEventMarks) {
  Runner r{
      parse("# the title\n"
            "1500ms move 222 390   # the windowed button\n"
            "\n"
            "45t press left\n"
            "+250ms release left\n"
            "gameStart click right\n"
            "playData#2+3t screenshot shots/a b.png\n"
            "quit\n"
            "2000ms move 1 1\n")};
  EXPECT_EQ(r.at(1499), Done{});
  EXPECT_EQ(r.at(1500), (Done{"move 222 390", "down L"}));  // tick 45 is 1500 ms
  EXPECT_EQ(r.at(1749), Done{});
  // The relative mark counts from the press: 1500 + 250 = 1750.
  EXPECT_EQ(r.at(1750), Done{"up L"});
  EXPECT_EQ(r.at(5000), Done{});  // waits for the event however long it takes
  r.events["gameStart"] = {5100};
  EXPECT_EQ(r.at(5200), Done{"down R"});
  // The hold counts from the pass that pressed at 5200, not from the event at 5100, so the release
  // is due at 5300.
  EXPECT_EQ(r.at(5299), Done{});
  EXPECT_EQ(r.at(5300), Done{"up R"});  // a click holds for 100 ms
  r.events["playData"] = {4000};
  EXPECT_EQ(r.at(6000), Done{});  // the second sighting is the mark
  r.events["playData"].push_back(6000);
  // Three ticks are 100 ms, which puts the mark at 6000 + 100 = 6100.
  EXPECT_EQ(r.at(6099), Done{});
  // The unmarked quit follows at once and ends the script.
  EXPECT_EQ(r.at(6100), (Done{"shot shots/a b.png", "quit"}));
  EXPECT_TRUE(r.script.finished());
  // The time of the last line, 2000 ms, is long past, yet its move never comes: nothing runs after
  // quit.
  EXPECT_EQ(r.at(6101), Done{});
}

TEST(HostScript, CloseLeavesTheEndToTheHost) {
  Runner r{parse("gameStart close\n+1t move 1 1\n")};
  r.events["gameStart"] = {100};
  EXPECT_EQ(r.at(100), Done{"close"});
  EXPECT_FALSE(r.script.finished());  // the host stops once the window is gone
  // One tick after 100 is about 133.3 ms, so the move is due by 140, and close has not stopped the
  // script.
  EXPECT_EQ(r.at(140), Done{"move 1 1"});
}

TEST(HostScript, WatchesFireOncePerQuietSpellAndPauseTheSequence) {
  Runner r{
      parse("100ms move 0 0\n"
            "when playData quiet 300ms pause 1000ms\n"
            "when playData quiet 700ms screenshot pause_{n}.png\n"
            "repeat 100\n"
            "  +100ms move 5 5\n"
            "end\n")};
  r.events["playData"] = {50};  // before the watches are armed
  EXPECT_EQ(r.at(100), Done{"move 0 0"});
  EXPECT_EQ(r.at(200), Done{"move 5 5"});
  // 800 ms have gone by since the last move, but each +100ms counts from the move before it, so
  // one pass yields one move and does not catch up.
  EXPECT_EQ(r.at(1000), Done{"move 5 5"});
  r.events["playData"] = {50, 1000, 1100};
  EXPECT_EQ(r.at(1300), Done{"move 5 5"});
  // The next move is due now as well (1300 + 100), so this also shows that the watch is looked at
  // before the sequence goes on.
  EXPECT_EQ(r.at(1400), Done{});  // 300 ms after the last: the sequence holds
  EXPECT_EQ(r.at(1700), Done{});
  // The second watch fires at 1100 + 700 although the sequence is paused. The name reaches the
  // target with {n} still in it.
  EXPECT_EQ(r.at(1800), Done{"shot pause_{n}.png"});
  EXPECT_EQ(r.at(2399), Done{});
  // The pause of 1000 ms began at 1400. The overdue move follows as soon as it ends.
  EXPECT_EQ(r.at(2400), Done{"move 5 5"});
  EXPECT_EQ(r.at(9000), Done{"move 5 5"});  // the spell went on: no second firing
  r.events["playData"].push_back(9000);
  // The move due at 9100 is held back, since 300 ms of quiet after 9000 start another pause in
  // this pass.
  EXPECT_EQ(r.at(9300), Done{});  // a new spell
}

// The host hands each command over and learns the game tick that took it: a
// relative mark counts from there, not from when the pass began.
TEST(HostScript, RelativeMarksCountFromWhenTheCommandLanded) {
  HostScript script = parse(
      "page2 move 368 510\n"
      "+2t click left\n");
  double gameMs = 1000;
  // Moves the clock on while a command is being handed over, which a fixed time passed to run
  // could not show.
  struct Slow : Recorder {
    double& clock;
    explicit Slow(double& clock) : clock(clock) {}
    void move(int x, int y) override {
      Recorder::move(x, y);
      clock += 200;  // the game ran six ticks before it took the move
    }
  } target(gameMs);
  const HostScript::Sightings seen = [](const std::string& name, int) -> std::optional<double> {
    if (name == "page2") return 1000.0;
    return std::nullopt;
  };
  const HostScript::Clock clock = [&gameMs] { return gameMs; };
  script.run(clock, seen, target);
  // The move landed at 1200. Counted from the start of the pass, the click would have been due at
  // about 1067 and would already be in this list.
  EXPECT_EQ(target.done, Done{"move 368 510"});
  // Two ticks are about 66.7 ms, so the click is due at about 1266.7: not yet at 1266, but at
  // 1267.
  gameMs = 1266;
  script.run(clock, seen, target);
  EXPECT_EQ(target.done, Done{"move 368 510"});
  gameMs = 1267;  // two ticks after it landed
  script.run(clock, seen, target);
  EXPECT_EQ(target.done, (Done{"move 368 510", "down L"}));
}

// A screen that sees a button held through a pause takes it as a long press.
TEST(HostScript, APauseLetsABegunClickEnd) {
  Runner r{
      parse("when gameOver quiet 0ms pause 1000ms\n"
            "10ms click left\n"
            "+100ms move 1 1\n")};
  EXPECT_EQ(r.at(10), Done{"down L"});
  r.events["gameOver"] = {50};
  EXPECT_EQ(r.at(60), Done{});  // the pause begins
  // The release is due at 10 + 100 and comes in the middle of the pause, while the move has to
  // wait.
  EXPECT_EQ(r.at(110), Done{"up L"});
  EXPECT_EQ(r.at(1059), Done{});
  // The pause runs from the pass that noticed the event at 60, not from the sighting at 50: 60 +
  // 1000 = 1060.
  EXPECT_EQ(r.at(1060), Done{"move 1 1"});
}

TEST(HostScript, RepeatsBlocksAndKeepsMarksRelative) {
  Runner r{
      parse("repeat 3\n"
            "  +100ms move 10 520\n"
            "  repeat 2\n"
            "    +100ms press left\n"
            "  end\n"
            "end\n")};
  // Repeats are unrolled while parsing: 3 rounds of one move and two presses make 9 commands.
  ASSERT_EQ(r.script.all().size(), 9u);
  EXPECT_EQ(r.at(100), Done{"move 10 520"});
  EXPECT_EQ(r.at(200), Done{"down L"});
  EXPECT_EQ(r.at(300), Done{"down L"});
  EXPECT_EQ(r.at(400), Done{"move 10 520"});
}

// Keys by name as set-1 codes; the virtual pad plugged, pressed and pushed.
TEST(HostScript, KeysAndThePad) {
  Runner r{
      parse("key press space\nkey release rctrl\npad attach\npad press start\npad release right\n"
            "pad stick -32768 32767\npad detach\n")};
  // Lines without a mark are due at once, so a single pass at time 0 runs all seven. The stick
  // values are the ends of the range of a signed 16-bit number.
  EXPECT_EQ(r.at(0),
            (Done{"key down 57", "key up 157", "pad in", "pad down 6", "pad up 14", "stick -32768 32767", "pad out"}));
}

TEST(HostScript, RefusesBadLinesNamingFileAndLine) {
  // The message need only occur somewhere in the text of the exception. Blank lines count towards
  // the line number, and an unclosed repeat is reported at the line that opened it. The nested
  // repeats would come to 100000 * 100000 commands, so a limit has to stop them.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"10ms jump\n", "play.txt:1: unknown action \"jump\""},
      {"key press f13\n", "play.txt:1: unknown key \"f13\""},
      {"key hold space\n", "play.txt:1: expected press or release"},
      {"pad press x\n", "play.txt:1: unknown pad button \"x\""},
      {"pad stick 1 40000\n", "play.txt:1: expected a whole number"},
      {"pad wiggle\n", "play.txt:1: expected press or release"},
      {"\n10ms move 1\n", "play.txt:2: expected a whole number"},
      {"10ms move 1 2 3\n", "play.txt:1: unexpected \"3\""},
      {"10s move 1 2\n", "play.txt:1: not a time: \"10s\""},
      {"-5ms quit\n", "play.txt:1: not an event name"},
      {"10ms press middle\n", "play.txt:1: expected left or right"},
      {"10ms screenshot\n", "play.txt:1: screenshot needs a file name"},
      {"gameStart#0 quit\n", "play.txt:1: expected a whole number from 1"},
      {"10ms\n", "play.txt:1: missing action"},
      {"end\n", "play.txt:1: \"end\" without \"repeat\""},
      {"repeat 2\n10ms quit\n", "play.txt:1: \"repeat\" without \"end\""},
      {"repeat 100000\nrepeat 100000\n1ms quit\nend\nend\n", "expands to more than"},
      {"when gameEnd soon quit\n", "play.txt:1: expected \"when EVENT quiet DURATION ACTION\""},
      {"when gameEnd quiet 1s quit\n", "play.txt:1: not a time: \"1s\""},
      {"when gameEnd quiet 1ms click left\n", "play.txt:1: a \"when\" line cannot click"},
      {"repeat 2\nwhen a quiet 1ms quit\nend\n", "play.txt:2: \"when\" inside \"repeat\""},
  };
  for (const auto& c : cases) {
    try {
      // Returning from parse is the failure here, and an exception of a type other than
      // invalid_argument fails the test too.
      parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace brinzel::host
