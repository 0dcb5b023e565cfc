// What the host program and the game library share: the launch block, the
// server record, the host's callback object, the game's interface and the
// thirteen exported functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "kestrune/platform/Api.h"

#define KESTRUNE_EXPORT __attribute__((visibility("default")))

namespace kestrune {

// Told to the host's window once the sound system is ready (both params 0).
inline constexpr platform::UINT MSG_SOUND_READY = platform::WM_USER + 7;  // 0x407
// Told to the host's window when the player makes a choice a standalone
// host may keep for the next game or run: wParam says which (GameNotice),
// lParam its value. Hosts that do not know it leave it to the default.
inline constexpr platform::UINT MSG_GAME_NOTICE = platform::WM_USER + 8;  // 0x408
enum GameNotice : platform::WPARAM {
  noticeSound = 1,          // the menu bar's sound switch; lParam 1 on, 0 off
  noticeFullScreen = 2,     // the screen mode now shown; lParam 1 full screen, 0 window
  noticeQuit = 3,           // the player confirmed "quit" in the menu bar
  noticeNoAudioDevice = 4,  // sent just before sound ready: no output device, so silent
  noticeReplayClicked = 5,  // the player clicked while a recorded game played back
  // Sent, not posted: lParam is a const char* to "playing from the cache:
  // <reason>", valid until the send returns. A file could not be refreshed
  // and its verified cached copy is used.
  noticePlayingFromCache = 6,
  noticePatterns = 7,  // the eel's colours carry patterns (P key); lParam 1 on, 0 off
};
// Download progress to a game window: wParam screen index, lParam 0..99
// percent, 100 done, above 100 failed.
inline constexpr platform::UINT MSG_DOWNLOAD = platform::WM_USER + 57;  // 0x439

// Posted to the host's window as the game goes on, for a host that follows
// it (scripted play); the game never waits for them. MSG_GAME_TICK: a tick
// begins, wParam its number (0 at the first). MSG_GAME_SCENE: wParam a
// GameScene, lParam its number (the page, the level) or 0.
inline constexpr platform::UINT MSG_GAME_TICK = platform::WM_USER + 58;   // 0x43A
inline constexpr platform::UINT MSG_GAME_SCENE = platform::WM_USER + 59;  // 0x43B

// Sent by a host to the game's window (GAME_GetWindow) once the game has
// started, to play a recorded game back instead of reading the mouse: wParam
// the number of level ticks, lParam a const ReplayTick* to that many, copied
// before the send returns. From then on the levels take one recorded tick
// each, the player's own clicks only end the playback (noticeReplayClicked),
// and the screens between the levels are clicked through by themselves.
inline constexpr platform::UINT MSG_REPLAY = platform::WM_USER + 60;  // 0x43C
struct ReplayTick {
  std::int32_t x = 0;  // the pointer in logical pixels, as recorded
  std::int32_t y = 0;
  std::int32_t buttons = 0;  // 1 left, 2 right held
};

// What a player could act on next: a screen entered, or a change within one.
enum class GameScene : std::uint32_t {
  title = 0,           // the title screen, downloading
  titleButtons = 1,    // its buttons are shown and take clicks
  instructions = 2,    // an instruction page (1 or 2) is shown
  level = 3,           // a level (1 to 5) begins
  intermission = 4,    // the map after a level (its number)
  gameOver = 5,        // the end screen
  downloadFailed = 6,  // a pack could not be fetched; the screen stays
};

// The host's launch block. Only the four named fields are read; the rest is
// padding that keeps them at the offsets hosts were built against.
struct LaunchSettings {
  std::uint8_t reserved0[8] = {};
  platform::BSTR serverAddress = nullptr;  // text after the last "/" is the host name
  std::uint8_t reserved1[36] = {};
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint8_t reserved2[4] = {};
  platform::BSTR xmlDocument = nullptr;  // localised strings and "gamedata"
  std::uint8_t reserved3[8] = {};
};
static_assert(offsetof(LaunchSettings, serverAddress) == 8);
static_assert(offsetof(LaunchSettings, width) == 52);
static_assert(offsetof(LaunchSettings, height) == 56);
static_assert(offsetof(LaunchSettings, xmlDocument) == 64);

// The host's server record; the game copies it once and keeps the copy.
struct ServerAccess {
  std::int32_t reserved0 = 0;
  std::int32_t reserved1 = 0;
  std::string cookie;         // "Cookie: " header when not empty
  std::string authorization;  // "Authorization: " header when not empty
  std::string serverUrl;      // replaced by the launch server address
  std::int32_t reserved2 = 0;
  // What the game trusts from the server beside the system's own: a PEM file
  // of further certificate authorities for https, and the sound library
  // publisher's Ed25519 public key (64 hex digits). Empty: the user's choice
  // in the environment, if any (soundPublisherKeyVariable, and
  // KESTRUNE_CA_FILE for the certificates).
  std::string caFile;
  std::string soundPublisherKey;
};
// The environment variable that names the sound publisher's key when the
// host's record names none.
inline constexpr const char* soundPublisherKeyVariable = "KESTRUNE_SOUND_PUBLISHER_KEY";

// The host's callback object. The game never deletes it.
class GameHost {
public:
  virtual ~GameHost() = default;
  virtual void reportError(int code, const std::string& text) = 0;
  virtual ServerAccess* getServerAccess() = 0;
  virtual void sendEvent(const char* name, const std::string& payload) = 0;
};

// Just enough of a reference-counted object for getIUnknown's result.
class IUnknown {
public:
  virtual long queryInterface(const void* iid, void** object) = 0;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;

protected:
  ~IUnknown() = default;
};

class IUnknownPtr {
public:
  IUnknownPtr() = default;
  explicit IUnknownPtr(IUnknown* object) : object(object) {
    if (object != nullptr) object->addRef();
  }
  IUnknownPtr(const IUnknownPtr& other) : IUnknownPtr(other.object) {}
  IUnknownPtr& operator=(const IUnknownPtr& other) {
    IUnknownPtr copy(other);
    std::swap(object, copy.object);
    return *this;
  }
  ~IUnknownPtr() {
    if (object != nullptr) object->release();
  }
  IUnknown* get() const { return object; }
  explicit operator bool() const { return object != nullptr; }

private:
  IUnknown* object = nullptr;
};

// The game as the host sees it. Only destruction, startGame and getWindow
// do anything in this game; the rest keep these defaults.
class KestruneApp {
public:
  virtual ~KestruneApp() = default;
  virtual void startGame() = 0;
  virtual void stopGame() = 0;
  virtual void setGameFocus() {}
  virtual void setGameVariable(std::uint32_t, std::uint32_t) {}
  virtual void setServerTime(std::uint32_t, std::uint32_t) {}
  virtual void startTime() {}
  virtual platform::HWND getWindow() { return nullptr; }
  virtual IUnknownPtr getIUnknown() { return {}; }
  virtual std::string getXML() { return {}; }
  virtual void setContextMenu(std::uint32_t) {}
  virtual void onSupportFileDownloadProgress(std::uint32_t, std::uint32_t, std::uint32_t) {}

  platform::HWND hostWindow = nullptr;
};

}  // namespace kestrune

extern "C" {
KESTRUNE_EXPORT kestrune::KestruneApp* GAME_Create(kestrune::GameHost* host, platform::HWND parent,
                                                   const kestrune::LaunchSettings* settings);
KESTRUNE_EXPORT void GAME_Destroy();
KESTRUNE_EXPORT void GAME_StartGame();
KESTRUNE_EXPORT void GAME_StopGame();
KESTRUNE_EXPORT void GAME_SetGameFocus();
KESTRUNE_EXPORT void GAME_SetGameVariable(std::uint32_t a, std::uint32_t b);
KESTRUNE_EXPORT void GAME_SetServerTime(std::uint32_t a, std::uint32_t b);
KESTRUNE_EXPORT void GAME_StartTime();
KESTRUNE_EXPORT platform::HWND GAME_GetWindow();
// These two hand C++ values across the C-linkage boundary on purpose: C
// linkage only keeps the exported names unmangled, and both sides are C++
// built by the same compiler.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
KESTRUNE_EXPORT kestrune::IUnknownPtr GAME_GetIUnknown();
KESTRUNE_EXPORT std::string GAME_GetXML();
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
KESTRUNE_EXPORT void GAME_SetContextMenu(std::uint32_t a);
KESTRUNE_EXPORT void GAME_OnSupportFileDownloadProgress(std::uint32_t a, std::uint32_t b, std::uint32_t c);
}
