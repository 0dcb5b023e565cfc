// Windows whose procedure is a lambda, for driving the message system.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kestrune/platform/Api.h"

namespace platformtest {

using Handler = std::function<platform::LRESULT(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM)>;

inline platform::LRESULT lambdaProcedure(platform::HWND w, platform::UINT m, platform::WPARAM wp, platform::LPARAM lp) {
  auto* handler = static_cast<Handler*>(platform::getWindowUserData(w));
  if (handler != nullptr && *handler) return (*handler)(w, m, wp, lp);
  return platform::defWindowProc(w, m, wp, lp);
}

// Registers the class for the life of a test.
struct TestClass {
  std::string name;
  explicit TestClass(std::string n) : name(std::move(n)) {
    platform::registerClass(platform::WindowClass{name, &lambdaProcedure, 0});
  }
  ~TestClass() { platform::unregisterClass(name); }
};

// A message-only window on the calling thread handled by `handler`.
inline platform::HWND makeWindow(const std::string& className, Handler* handler, platform::HWND parent = nullptr) {
  platform::HWND w = platform::createWindow(className, "test", 0, 0, 0, 0, 0, 0, parent);
  if (w != nullptr) platform::setWindowUserData(w, handler);
  return w;
}

}  // namespace platformtest
