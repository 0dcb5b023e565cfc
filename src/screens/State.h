#pragma once

#include <string>

namespace kestrune {
class IGame;
}

namespace brinzel {

// One of the five screens. The application core owns them, asks only the
// current one, and switches between them on request.
class State {
public:
  State(kestrune::IGame* app, int index) : index(index), app(app) {}
  virtual ~State() = default;

  virtual void enter() = 0;
  virtual void downloadFinished() = 0;
  virtual void downloadProgress(float /*fraction*/) {}
  virtual void leave() = 0;
  virtual std::string downloadError() { return {}; }
  virtual bool showsMenuBar() { return true; }
  virtual void tick(int /*tickNumber*/) {}
  virtual void render(int /*tickNumber*/, float /*fraction*/) {}
  virtual bool isActive() { return active; }
  virtual void quitConfirmed() {}
  virtual void buttonDown(int /*button*/) {}  // 0 left, 1 right
  virtual void buttonUp(int /*button*/) {}
  virtual void setPointer(int /*x*/, int /*y*/) {}  // logical units

  int index;
  bool active = false;
  kestrune::IGame* app;
};

}  // namespace brinzel
