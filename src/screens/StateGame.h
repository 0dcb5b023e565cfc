#pragma once

#include "screens/State.h"

namespace brinzel {

class StateGame : public State {
public:
  explicit StateGame(kestrune::IGame* app) : State(app, 2) {}

  void enter() override;
  void downloadFinished() override;
  void leave() override;
};

}  // namespace brinzel
