/*
 * Drives Keyboard::poll with scripted events and compares what the listeners were told, written
 * down as plain strings. In most tests the events travel from a queue through QueueSource to the
 * keyboard, and from there to Recorders that append to the test's log. One test feeds the key
 * buffer of a platform window instead, and the last tries to construct a keyboard without a
 * window. Queue and log belong to the test and must outlive the objects that point to them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "audio_input/Keyboard.h"
#include "common/KestruneException.h"
#include "audio_input/KeyboardListener.h"

namespace kestrune {
namespace {

// Stands in for the key device: hands out queued events in order, up to the caller's maximum, and
// leaves the rest for the next read. The queue is borrowed, so a test can look at it or fill it
// from outside.
class QueueSource : public KeySource {
public:
  std::deque<platform::KeyEvent>* events;
  explicit QueueSource(std::deque<platform::KeyEvent>* events) : events(events) {}
  int read(platform::KeyEvent* out, int maxEvents) override {
    int count = 0;
    while (count < maxEvents && !events->empty()) {
      out[count++] = events->front();
      events->pop_front();
    }
    return count;
  }
};

// Turns each callback into a line of text. The log is a reference, so two recorders can share one
// and show the order across listeners, not just within each.
class Recorder : public KeyboardListener {
public:
  Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void keyDown(int key) override { log.push_back(name + " down " + std::to_string(key)); }
  void keyUp(int key) override { log.push_back(name + " up " + std::to_string(key)); }
  void stickMoved(int axis, int value) override {
    log.push_back(name + " stick " + std::to_string(axis) + " " + std::to_string(value));
  }
  std::string name;
  std::vector<std::string>& log;
};

TEST(Keyboard, DispatchesEachEventToEveryListenerInOrder) {
  std::deque<platform::KeyEvent> events{
      {platform::KEY_ESCAPE, true, 10}, {0, true, 11}, {platform::KEY_ESCAPE, false, 12}};
  Keyboard keyboard(std::make_unique<QueueSource>(&events));
  std::vector<std::string> log;
  Recorder first("a", log), second("b", log);
  keyboard.addListener(&first);
  keyboard.addListener(&second);
  EXPECT_EQ(keyboard.poll(), 0);
  // Key offset 0 carries nothing and is skipped.
  EXPECT_EQ(log, (std::vector<std::string>{"a down 1", "b down 1", "a up 1", "b up 1"}));
  // Clearing the log makes a repeated event visible: the second poll finds the queue drained and
  // must deliver nothing.
  log.clear();
  EXPECT_EQ(keyboard.poll(), 0);
  EXPECT_TRUE(log.empty());
}

// A pad's buttons are keys of their own codes; its stick comes as moves.
TEST(Keyboard, PadButtonsAreKeysAndTheStickMoves) {
  // The stick events carry the flag false, as a key release does, yet must arrive as moves with
  // their value and not as key ups.
  std::deque<platform::KeyEvent> events{{platform::PAD_A, true, 1},
                                        {platform::PAD_AXIS_LEFT_X, false, 2, -32768},
                                        {platform::PAD_AXIS_LEFT_Y, false, 3, 1200},
                                        {platform::PAD_A, false, 4}};
  Keyboard keyboard(std::make_unique<QueueSource>(&events));
  std::vector<std::string> log;
  Recorder only("a", log);
  keyboard.addListener(&only);
  keyboard.poll();
  EXPECT_EQ(log, (std::vector<std::string>{"a down 256", "a stick 384 -32768", "a stick 385 1200", "a up 256"}));
}

TEST(Keyboard, ReadsAtMostOneBufferPerPoll) {
  std::deque<platform::KeyEvent> events;
  // Three events more than one buffer holds, so the first poll has to stop at bufferSize and the
  // second brings the other three. The key is 2 because key 0 would be skipped.
  for (int i = 0; i < Keyboard::bufferSize + 3; ++i) events.push_back({2, i % 2 == 0, 0});
  Keyboard keyboard(std::make_unique<QueueSource>(&events));
  std::vector<std::string> log;
  Recorder only("a", log);
  keyboard.addListener(&only);
  keyboard.poll();
  EXPECT_EQ(log.size(), static_cast<std::size_t>(Keyboard::bufferSize));
  keyboard.poll();
  EXPECT_EQ(log.size(), static_cast<std::size_t>(Keyboard::bufferSize + 3));
}

TEST(Keyboard, ReadsTheWindowsKeyBuffer) {
  platform::WindowClass windowClass;
  windowClass.name = "keyboard-test";
  platform::registerClass(windowClass);
  platform::HWND window = platform::createWindow("keyboard-test", "keys", 0, 0, 0, 0, 10, 10, nullptr);
  ASSERT_NE(window, nullptr);
  {
    // The inner scope ends the keyboard before its window is destroyed.
    Keyboard keyboard(window);
    std::vector<std::string> log;
    Recorder only("a", log);
    keyboard.addListener(&only);
    platform::pushKeyEvent(window, {platform::KEY_ESCAPE, true, 1});
    platform::pushKeyEvent(window, {platform::KEY_ESCAPE, false, 2});
    EXPECT_EQ(keyboard.poll(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a down 1", "a up 1"}));
  }
  platform::destroyWindow(window);
  platform::unregisterClass("keyboard-test");
}

TEST(Keyboard, WithoutAWindowThereIsNoKeyboard) {
  try {
    // The cast selects the constructor that takes a window; a bare nullptr could also stand for an
    // empty key source.
    Keyboard keyboard(static_cast<platform::HWND>(nullptr));
    ADD_FAILURE() << "constructed";
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("no keyboard"), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace kestrune
