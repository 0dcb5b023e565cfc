// The Win32-shaped platform layer shared by the host and the game.
// Message ids, result codes and error values keep their Windows numbers
// because the engine prints and compares them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#define KPLATFORM_API __attribute__((visibility("default")))

namespace platform {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD = std::uint32_t;

struct WindowRecord;  // opaque, owned by the layer
using HWND = WindowRecord*;
using ThreadId = std::uint64_t;  // 0 is never a valid thread

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// ---- messages -------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM SIZE_MAXHIDE = 4;

inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;

inline LPARAM makeLParam(int lo, int hi) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) | static_cast<std::uint32_t>(lo & 0xFFFF));
}
inline int lowSigned16(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
inline int highSigned16(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

struct Message {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// ---- window styles --------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// Our own bit: this window is the game's drawing surface and gets an SDL
// window with a GL context. Without it (or a visible top-level style) a
// window is message-only.
inline constexpr DWORD WS_EX_VIEWPORT = 0x00000001;

inline constexpr UINT CS_OWNDC = 0x0020;

struct WindowClass {
  std::string name;
  WNDPROC procedure = nullptr;  // null: the default procedure
  UINT style = 0;
};

// ---- errors ----------------------------------------------------------------
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;  // e.g. SDL video could not start
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

KPLATFORM_API DWORD getLastError();
KPLATFORM_API void setLastError(DWORD error);

// ---- windows ---------------------------------------------------------------
KPLATFORM_API bool registerClass(const WindowClass& windowClass);
KPLATFORM_API bool unregisterClass(const std::string& name);
// Creates a window owned by the calling thread; its messages are handled by
// that thread's pump. Returns null and sets the last error on failure.
KPLATFORM_API HWND createWindow(const std::string& className, const std::string& title, DWORD style, DWORD exStyle,
                                int x, int y, int width, int height, HWND parent);
KPLATFORM_API bool destroyWindow(HWND window);
KPLATFORM_API bool isWindow(HWND window);
KPLATFORM_API HWND getParent(HWND window);
// Moves a window under another parent (null: top level); returns the old
// parent. Refuses to make a window its own ancestor.
KPLATFORM_API HWND setParent(HWND window, HWND newParent);
KPLATFORM_API ThreadId windowThread(HWND window);
KPLATFORM_API void setWindowUserData(HWND window, void* data);
KPLATFORM_API void* getWindowUserData(HWND window);
KPLATFORM_API void setWindowProcedure(HWND window, WNDPROC procedure);
KPLATFORM_API LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KPLATFORM_API HWND desktopWindow();

// ---- message queues --------------------------------------------------------
// Same thread: calls the procedure. Other thread: queues the message and
// blocks, while still serving messages sent to the caller, until the owner's
// pump handled it. Returns 0 at once when the owner has ended or was asked to
// quit.
KPLATFORM_API LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KPLATFORM_API bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KPLATFORM_API bool postThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam);
KPLATFORM_API void postQuitMessage(int exitCode);            // to the calling thread
KPLATFORM_API bool postQuit(ThreadId thread, int exitCode);  // to another thread
// Serves pending sent messages first, then looks at the posted queue. On the
// thread that owns SDL windows it also turns SDL events into messages.
KPLATFORM_API bool peekMessage(Message& out, bool remove);
// Blocks until a message arrives; false once WM_QUIT is taken.
KPLATFORM_API bool getMessage(Message& out);
// Waits up to timeoutMs (negative: forever) for a message; true if one waits.
KPLATFORM_API bool waitMessage(int timeoutMs);
KPLATFORM_API void translateMessage(const Message& message);
KPLATFORM_API LRESULT dispatchMessage(const Message& message);
// True once a quit was posted to the thread (or the thread is ending).
KPLATFORM_API bool quitRequested(ThreadId thread);

// ---- threads and events ----------------------------------------------------
KPLATFORM_API ThreadId currentThreadId();

// An operating-system thread. join() waits while serving messages sent to
// the waiting thread, so two threads that talk by blocking sends never
// deadlock on shutdown.
class KPLATFORM_API OsThread {
public:
  explicit OsThread(std::function<void()> body);
  ~OsThread();  // joins if still joinable (after a quit request)
  OsThread(const OsThread&) = delete;
  OsThread& operator=(const OsThread&) = delete;
  ThreadId id() const;
  // Waits up to timeoutMs (negative: forever); true when the thread ended.
  bool join(int timeoutMs);
  bool finished() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// A manual-reset event.
class KPLATFORM_API Event {
public:
  Event();
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  void set();
  void reset();
  bool isSet() const;
  // Waits up to timeoutMs (negative: forever); true when signalled.
  bool wait(int timeoutMs) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Sleeps for ms of game time (scaled by the time scale); 0 yields.
KPLATFORM_API void sleepMs(int ms);

// ---- clocks ----------------------------------------------------------------
// Milliseconds since an arbitrary start, wrapping at 2^32. Both clocks run
// at the process-wide time scale (KESTRUNE_TIME_SCALE, default 1).
KPLATFORM_API std::uint32_t tickCount();
KPLATFORM_API bool performanceCounter(std::int64_t& counter);
KPLATFORM_API bool performanceFrequency(std::int64_t& frequency);
KPLATFORM_API double timeScale();
KPLATFORM_API void setTimeScale(double scale);

// ---- message boxes ---------------------------------------------------------
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr int IDOK = 1;
// Blocks until closed. Non-interactive (KESTRUNE_NONINTERACTIVE=1, or an
// offscreen/dummy video driver): prints "title: text" to stderr and returns.
KPLATFORM_API int messageBox(HWND owner, const std::string& text, const std::string& title, UINT flags);
KPLATFORM_API bool nonInteractive();

// ---- BSTR ------------------------------------------------------------------
// Length-prefixed UTF-16, allocated by this library so host and game share
// one allocator. The pointer addresses the first character; the 32-bit byte
// length sits just before it; a terminating NUL follows the text.
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
KPLATFORM_API BSTR sysAllocString(const OLECHAR* text);
KPLATFORM_API BSTR sysAllocStringLen(const OLECHAR* text, std::uint32_t length);
KPLATFORM_API BSTR sysAllocStringByteLen(const char* bytes, std::uint32_t byteLength);
KPLATFORM_API void sysFreeString(BSTR text);
KPLATFORM_API std::uint32_t sysStringByteLen(BSTR text);
KPLATFORM_API std::uint32_t sysStringLen(BSTR text);

// ---- loading code ------------------------------------------------------------
class KPLATFORM_API SharedLibrary {
public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  // Absolute path only; false (and lastError() set) on failure.
  bool open(const std::string& absolutePath);
  void close();
  bool isOpen() const { return handle != nullptr; }
  void* symbol(const std::string& name) const;
  const std::string& lastError() const { return error; }

private:
  void* handle = nullptr;
  std::string error;
};

// ---- folders -----------------------------------------------------------------
// $XDG_CACHE_HOME or ~/.cache; $XDG_DATA_HOME or ~/.local/share; /tmp.
KPLATFORM_API std::string localAppDataPath();
KPLATFORM_API std::string roamingAppDataPath();
KPLATFORM_API std::string systemFallbackPath();
// Creates one directory level; true if it exists afterwards.
KPLATFORM_API bool createDirectory(const std::string& path);
// The folder that holds the running executable.
KPLATFORM_API std::string executableDirectory();

// ---- keyboard ----------------------------------------------------------------
// Key codes are set-1 scan codes (Escape = 1). Each viewport window buffers
// its last 128 key events.
inline constexpr int KEY_ESCAPE = 1;
// A game pad's buttons come in the same buffer as key codes of their own:
// PAD_BUTTON + the button (A, B, X, Y, back, guide, start, left stick, right
// stick, left shoulder, right shoulder, d-pad up, down, left, right). Its left
// stick comes as PAD_AXIS_LEFT_X/Y events whose value is the deflection
// (-32768 left or up .. 32767); a stick event not yet read is updated in
// place, so a moving stick never crowds keys out of the buffer. A pad that is
// unplugged lets go of everything.
inline constexpr int PAD_BUTTON = 0x100;
inline constexpr int PAD_A = PAD_BUTTON + 0;
inline constexpr int PAD_B = PAD_BUTTON + 1;
inline constexpr int PAD_START = PAD_BUTTON + 6;
inline constexpr int PAD_DPAD_UP = PAD_BUTTON + 11;
inline constexpr int PAD_DPAD_DOWN = PAD_BUTTON + 12;
inline constexpr int PAD_DPAD_LEFT = PAD_BUTTON + 13;
inline constexpr int PAD_DPAD_RIGHT = PAD_BUTTON + 14;
inline constexpr int PAD_BUTTON_COUNT = 15;
inline constexpr int PAD_AXIS_LEFT_X = 0x180;
inline constexpr int PAD_AXIS_LEFT_Y = 0x181;
inline bool isPadAxis(int code) { return code == PAD_AXIS_LEFT_X || code == PAD_AXIS_LEFT_Y; }
struct KeyEvent {
  int scanCode = 0;
  bool down = false;
  std::uint32_t timeMs = 0;
  int value = 0;  // a stick's deflection; 0 for keys and buttons
};
// Moves up to maxEvents buffered events of the window into out; returns the
// number moved.
KPLATFORM_API int readKeyEvents(HWND window, KeyEvent* out, int maxEvents);
KPLATFORM_API void pushKeyEvent(HWND window, const KeyEvent& event);  // for the pump and tests

}  // namespace platform
