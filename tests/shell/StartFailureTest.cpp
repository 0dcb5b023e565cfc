// A start command that fails with something other than an engine exception.
#include <stdexcept>

#include "AppFixture.h"

using namespace kestrune;
using Reports = std::vector<FakeHost::Report>;

namespace {

struct StartFailure : AppFixture {};

// The title screen's enter throws what a library or the standard library
// might throw.
struct ThrowingState : LoggingState {
  using LoggingState::LoggingState;
  void enter() override {
    say("enter");
    throw std::runtime_error("vector too long");
  }
};

}  // namespace

TEST_F(StartFailure, TheSenderIsReleasedAndTheHostHearsOfIt) {
  AppOptions o = options(true);
  o.makeState = [this](IGame* game, int index) -> std::unique_ptr<brinzel::State> {
    if (index == 0) return std::make_unique<ThrowingState>(game, index, log);
    return std::make_unique<LoggingState>(game, index, log);
  };
  auto app = make(std::move(o));
  app->startGame();  // blocked for ever before: the game thread ended under the send
  EXPECT_FALSE(app->isStarted());
  EXPECT_EQ(log.take(), std::vector<std::string>{"0 enter"});
  app->startGame();  // nobody is left to carry it: returns at once
  app.reset();
  EXPECT_EQ(host.reports(), (Reports{{-2, "unknown error"}}));
}
