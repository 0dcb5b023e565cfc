// The thirteen functions the host calls. Each forwards to the one game, or
// does nothing when there is none; no exception of any type leaves an
// export (the host is C, and an escaping throw would end its process).
#include <new>

#include "kestrune/HostInterface.h"
#include "screens/ScreenFactory.h"
#include "shell/App.h"

namespace {

kestrune::KestruneApp* theGame = nullptr;

// Runs one command; a failure inside it stays here. The game reports its own
// failures to the host, so there is nothing left to say.
template <typename Result, typename Body>
Result guarded(Result fallback, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <typename Body>
void guarded(Body body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace

extern "C" {

// The entry point does no work: nothing runs at load beyond static set-up.

kestrune::KestruneApp* GAME_Create(kestrune::GameHost* host, platform::HWND parent,
                                   const kestrune::LaunchSettings* settings) {
  try {
    kestrune::AppOptions options;
    options.makeState = &brinzel::makeScreen;
    theGame = new kestrune::App(host, parent, settings, std::move(options));
  } catch (...) {
    // Only running out of memory before the guarded part gets here.
    theGame = nullptr;
  }
  return theGame;
}

void GAME_Destroy() {
  kestrune::KestruneApp* game = theGame;
  theGame = nullptr;
  guarded([game] { delete game; });
}

void GAME_StartGame() {
  guarded([&] {
    if (theGame != nullptr) theGame->startGame();
  });
}

void GAME_StopGame() {
  guarded([&] {
    if (theGame != nullptr) theGame->stopGame();
  });
}

void GAME_SetGameFocus() {
  guarded([&] {
    if (theGame != nullptr) theGame->setGameFocus();
  });
}

void GAME_SetGameVariable(std::uint32_t a, std::uint32_t b) {
  guarded([&] {
    if (theGame != nullptr) theGame->setGameVariable(a, b);
  });
}

void GAME_SetServerTime(std::uint32_t a, std::uint32_t b) {
  guarded([&] {
    if (theGame != nullptr) theGame->setServerTime(a, b);
  });
}

void GAME_StartTime() {
  guarded([&] {
    if (theGame != nullptr) theGame->startTime();
  });
}

platform::HWND GAME_GetWindow() {
  return guarded<platform::HWND>(nullptr, [] { return theGame != nullptr ? theGame->getWindow() : nullptr; });
}

kestrune::IUnknownPtr GAME_GetIUnknown() {
  return guarded(kestrune::IUnknownPtr(),
                 [] { return theGame != nullptr ? theGame->getIUnknown() : kestrune::IUnknownPtr(); });
}

std::string GAME_GetXML() {
  // Even the empty answer is built inside the guard.
  try {
    return theGame != nullptr ? theGame->getXML() : std::string();
  } catch (...) {
    return {};
  }
}

void GAME_SetContextMenu(std::uint32_t a) {
  guarded([&] {
    if (theGame != nullptr) theGame->setContextMenu(a);
  });
}

void GAME_OnSupportFileDownloadProgress(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  guarded([&] {
    if (theGame != nullptr) theGame->onSupportFileDownloadProgress(a, b, c);
  });
}
}
