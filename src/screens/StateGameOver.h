#pragma once

#include "screens/State.h"

namespace brinzel {

class StateGameOver : public State {
public:
  explicit StateGameOver(kestrune::IGame* app) : State(app, 4) {}

  void enter() override;
  void downloadFinished() override;
  void leave() override;
  bool showsMenuBar() override { return false; }
};

}  // namespace brinzel
