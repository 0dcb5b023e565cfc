/*
 * Keeps the window classes and window records, and runs window procedures. Creating a window
 * copies its class's procedure into a new record, backs viewport windows with an SDL window, then
 * sends WM_CREATE through callProcedure. Destroying goes children first, sends WM_DESTROY, and
 * only then marks the record dead. The shared state is read and changed under one non-recursive
 * mutex, which is released before any window procedure runs, because procedures may call back into
 * these functions.
 */
#include <algorithm>

#include "PlatformState.h"

namespace platform {

namespace {

// Per thread, so it needs no lock. Success doesn't reset it, so it means something only after a
// call has reported failure.
thread_local DWORD lastError = ERROR_SUCCESS;

// Never added to state().windows, so it has no owner thread and destroyWindow's search for
// children never meets it.
WindowRecord& desktopRecord() {
  static WindowRecord* record = [] {
    auto* r = new WindowRecord;
    r->pseudo = true;
    r->className = "#desktop";
    return r;
  }();
  return *record;
}

}  // namespace

PlatformState& state() {
  // Leaked on purpose: threads may still use it while statics are torn down.
  static PlatformState* s = new PlatformState;
  return *s;
}

DWORD getLastError() { return lastError; }
void setLastError(DWORD error) { lastError = error; }

bool liveLocked(HWND window) {
  if (window == nullptr) return false;
  if (window == &desktopRecord()) return true;
  // Membership is tested before the record is read, so a pointer that was never a window is not
  // dereferenced.
  return state().windows.count(window) != 0 && window->alive;
}

bool registerClass(const WindowClass& windowClass) {
  std::lock_guard lock(state().mutex);
  if (windowClass.name.empty() || state().classes.count(windowClass.name) != 0) {
    lastError = ERROR_CLASS_ALREADY_EXISTS;
    return false;
  }
  state().classes.emplace(windowClass.name, windowClass);
  return true;
}

bool unregisterClass(const std::string& name) {
  std::lock_guard lock(state().mutex);
  // Existing windows keep working, as each holds its own copy of the class procedure.
  if (state().classes.erase(name) == 0) {
    lastError = ERROR_CLASS_DOES_NOT_EXIST;
    return false;
  }
  return true;
}

HWND createWindow(const std::string& className, const std::string& title, DWORD style, DWORD exStyle, int /*x*/,
                  int /*y*/, int width, int height, HWND parent) {
  auto queue = currentQueue();
  HWND window = nullptr;
  {
    std::lock_guard lock(state().mutex);
    auto found = state().classes.find(className);
    if (found == state().classes.end()) {
      lastError = ERROR_CANNOT_FIND_WND_CLASS;
      return nullptr;
    }
    // Top-level windows store a null parent, never the desktop, which is what ends the upward walk
    // in setParent.
    if (parent == desktopWindow()) parent = nullptr;
    if (parent != nullptr && !liveLocked(parent)) {
      lastError = ERROR_INVALID_WINDOW_HANDLE;
      return nullptr;
    }
    window = new WindowRecord;
    window->className = className;
    window->title = title;
    window->style = style;
    window->exStyle = exStyle;
    window->parent = parent;
    window->owner = queue;
    window->classProcedure = found->second.procedure;
    state().windows.insert(window);
  }
  // Called after the lock is released, since createSdlWindow takes it itself. On failure the
  // record stays in the set, marked dead.
  if ((exStyle & WS_EX_VIEWPORT) != 0 && !createSdlWindow(window, width, height)) {
    std::lock_guard lock(state().mutex);
    window->alive = false;
    lastError = ERROR_GEN_FAILURE;
    return nullptr;
  }
  if (callProcedure(window, WM_CREATE, 0, 0) == -1) {
    destroyWindow(window);
    // Set after destroyWindow, whose procedure calls could overwrite the error.
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return nullptr;
  }
  return window;
}

bool destroyWindow(HWND window) {
  std::vector<HWND> children;
  {
    std::lock_guard lock(state().mutex);
    if (!liveLocked(window) || window->pseudo) {
      lastError = ERROR_INVALID_WINDOW_HANDLE;
      return false;
    }
    // Only collected here: destroying a child takes the lock again, and its procedure may change
    // the set during the walk.
    for (HWND w : state().windows) {
      if (w->alive && w->parent == window) children.push_back(w);
    }
  }
  for (HWND child : children) destroyWindow(child);
  // Sent, not called: a window of another thread is told on its own thread.
  sendMessage(window, WM_DESTROY, 0, 0);
  std::lock_guard lock(state().mutex);
  if (!window->alive) return true;  // the procedure destroyed it itself
  window->alive = false;
  window->keys.clear();
  if (window->sdl != nullptr) {
    if (window->owner && window->owner->id == currentThreadId()) {
      destroySdlWindow(window);
    } else if (window->owner) {
      window->owner->sdlGarbage = true;
    }
  }
  // An SDL window of another thread is left to its owner's pump, which
  // sweeps dead records (SDL video must be used on one thread).
  return true;
}

bool isWindow(HWND window) {
  std::lock_guard lock(state().mutex);
  return liveLocked(window);
}

HWND getParent(HWND window) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window)) {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return nullptr;
  }
  // A destroyed parent's pointer stays in the child, so it is checked here and reads as null.
  return liveLocked(window->parent) ? window->parent : nullptr;
}

HWND setParent(HWND window, HWND newParent) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window) || window->pseudo || (newParent != nullptr && !liveLocked(newParent))) {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return nullptr;
  }
  if (newParent == desktopWindow()) newParent = nullptr;
  // Refuses loops: if B is a child of A, setParent(A, B) walks B, then A, and fails. A loop would
  // make destroyWindow recurse without end, since a window stays alive until its children are
  // gone.
  for (HWND up = newParent; up != nullptr; up = up->parent) {
    if (up == window) {
      lastError = ERROR_INVALID_PARAMETER;
      return nullptr;
    }
  }
  HWND old = liveLocked(window->parent) ? window->parent : nullptr;
  window->parent = newParent;
  return old;
}

ThreadId windowThread(HWND window) {
  std::lock_guard lock(state().mutex);
  // The desktop is live but has no owner, so it gives 0.
  if (!liveLocked(window) || !window->owner) return 0;
  return window->owner->id;
}

void setWindowUserData(HWND window, void* data) {
  std::lock_guard lock(state().mutex);
  if (liveLocked(window)) {
    window->userData = data;
  } else {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
  }
}

void* getWindowUserData(HWND window) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window)) {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return nullptr;
  }
  return window->userData;
}

void setWindowProcedure(HWND window, WNDPROC procedure) {
  std::lock_guard lock(state().mutex);
  if (liveLocked(window)) {
    // Null restores the class procedure, which callProcedure falls back to.
    window->procedure = procedure;
  } else {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
  }
}

LRESULT defWindowProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CLOSE) destroyWindow(window);
  return 0;
}

HWND desktopWindow() { return &desktopRecord(); }

LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    std::lock_guard lock(state().mutex);
    if (!liveLocked(window) || window->pseudo) return 0;
    // Chosen under the lock but called after it, so a procedure replaced meanwhile may still get
    // this message.
    procedure = window->procedure != nullptr ? window->procedure : window->classProcedure;
  }
  if (procedure == nullptr) return defWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

}  // namespace platform
