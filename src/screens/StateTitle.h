#pragma once

#include "screens/State.h"

namespace brinzel {

class StateTitle : public State {
public:
  explicit StateTitle(kestrune::IGame* app) : State(app, 0) {}

  void enter() override;
  void downloadFinished() override;
  void leave() override;
  bool showsMenuBar() override { return active; }
};

}  // namespace brinzel
