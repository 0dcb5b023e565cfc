#pragma once

#include "screens/State.h"

namespace brinzel {

class StateInstruction : public State {
public:
  explicit StateInstruction(kestrune::IGame* app) : State(app, 1) {}

  void enter() override;
  void downloadFinished() override;
  void leave() override;
};

}  // namespace brinzel
