#pragma once

#include "screens/State.h"

namespace brinzel {

class StateIntermission : public State {
public:
  explicit StateIntermission(kestrune::IGame* app) : State(app, 3) {}

  void enter() override;
  void downloadFinished() override;
  void leave() override;
};

}  // namespace brinzel
