// The thirteen functions the host calls. Each forwards to the one game, or
// does nothing when there is none; no exception leaves an export.
#include <new>

#include "kestrune/HostInterface.h"
#include "screens/ScreenFactory.h"
#include "shell/App.h"

namespace {

kestrune::KestruneApp* theGame = nullptr;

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
  delete game;
}

void GAME_StartGame() {
  if (theGame != nullptr) theGame->startGame();
}

void GAME_StopGame() {
  if (theGame != nullptr) theGame->stopGame();
}

void GAME_SetGameFocus() {
  if (theGame != nullptr) theGame->setGameFocus();
}

void GAME_SetGameVariable(std::uint32_t a, std::uint32_t b) {
  if (theGame != nullptr) theGame->setGameVariable(a, b);
}

void GAME_SetServerTime(std::uint32_t a, std::uint32_t b) {
  if (theGame != nullptr) theGame->setServerTime(a, b);
}

void GAME_StartTime() {
  if (theGame != nullptr) theGame->startTime();
}

platform::HWND GAME_GetWindow() { return theGame != nullptr ? theGame->getWindow() : nullptr; }

kestrune::IUnknownPtr GAME_GetIUnknown() {
  return theGame != nullptr ? theGame->getIUnknown() : kestrune::IUnknownPtr();
}

std::string GAME_GetXML() { return theGame != nullptr ? theGame->getXML() : std::string(); }

void GAME_SetContextMenu(std::uint32_t a) {
  if (theGame != nullptr) theGame->setContextMenu(a);
}

void GAME_OnSupportFileDownloadProgress(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (theGame != nullptr) theGame->onSupportFileDownloadProgress(a, b, c);
}

}
