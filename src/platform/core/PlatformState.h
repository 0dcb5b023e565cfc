// Internal state of the window and message system. One mutex guards every
// window record and every thread queue; one condition variable wakes every
// waiter. Few threads exist, so simplicity beats finer locking here.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestrune/platform/Api.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

struct ThreadQueue;

// A message sent from another thread, waiting to be handled by the owner.
struct SentMessage {
  Message message;
  LRESULT result = 0;
  bool done = false;
};

struct ThreadQueue {
  ThreadId id = 0;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quitPosted = false;  // sticky: senders get 0 from then on
  bool quitTaken = false;   // WM_QUIT is handed out once
  int exitCode = 0;
  bool ended = false;
  int sdlWindows = 0;       // SDL windows owned by this thread
  bool sdlGarbage = false;  // one of them died on another thread
};

}  // namespace platform

// The handle type of the public API is a pointer to this record. Records are
// never freed, so a stale handle can still be asked isWindow() safely.
struct platform::WindowRecord {
  bool alive = true;
  bool pseudo = false;
  std::string className;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  std::shared_ptr<ThreadQueue> owner;
  WNDPROC classProcedure = nullptr;
  WNDPROC procedure = nullptr;  // set by setWindowProcedure
  void* userData = nullptr;
  // SDL side (touched by the owner thread only, except the sizes).
  SDL_Window* sdl = nullptr;
  unsigned sdlId = 0;
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  WPARAM mouseButtons = 0;
  // Times the window was shown, exposed or resized: what it showed is gone.
  unsigned exposures = 0;
  // Shown for the first time without being raised or taking the focus.
  bool firstShowUnfocused = false;
  std::deque<KeyEvent> keys;
};

namespace platform {

struct PlatformState {
  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::string, WindowClass> classes;
  std::unordered_set<HWND> windows;  // every record ever made, alive or not
  std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>> threads;
  std::unordered_map<unsigned, HWND> sdlWindows;  // by SDL window id
  ThreadId nextThreadId = 1;
  // What viewport windows show on the desktop (setViewportIdentity).
  std::string viewportTitle;
  bool viewportsTakeFocus = true;  // setViewportsTakeFocus
  std::vector<std::uint8_t> iconPixels;
  int iconWidth = 0;
  int iconHeight = 0;
};

PlatformState& state();

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> currentQueue();
// Gives a new thread (not yet running) its id and queue.
std::shared_ptr<ThreadQueue> makeQueue();
// Makes the calling thread adopt a queue made by makeQueue().
void adoptQueue(std::shared_ptr<ThreadQueue> queue);
// Ends the calling thread's queue: pending senders get 0, its windows die.
void endCurrentThread();

// Valid, living window record; caller holds the lock.
bool liveLocked(HWND window);
// Calls the window's procedure (outside the lock).
LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Handles every message sent to the calling thread. Takes the lock itself
// unless given one. Returns true if any was handled.
bool serveSentMessages(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

// SDL side, implemented in SdlWindow.cpp.
bool createSdlWindow(HWND window, int width, int height);
// On the owner thread, with the lock held.
void destroySdlWindow(HWND window);
void pumpSdlEvents();
int scanCodeFromSdl(int sdlScancode);
// Game pads, in GamePads.cpp: started with each SDL window, stopped with it.
void startPads();
void stopPads();
// A pad's event for the window (may be null): true if it was one.
bool handlePadEvent(const SDL_Event& e, HWND window);

}  // namespace platform
