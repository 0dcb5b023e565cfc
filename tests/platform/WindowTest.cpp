/*
 * Checks the rules for window handles, classes and parents on windows that need no display.
 * Handlers record or answer the messages that reach a window, and getLastError is read right after
 * a failing call to see why it failed. Several tests keep using handles after destruction, since
 * those calls must fail cleanly instead of touching a dead window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWindow.h"

using namespace platform;
using platformtest::Handler;

namespace {

class WindowTest : public ::testing::Test {
protected:
  platformtest::TestClass testClass{"WindowTest"};
};

TEST_F(WindowTest, ClassRegistrationErrors) {
  // The procedure is null as well, but the name already in use is the error reported.
  EXPECT_FALSE(registerClass(WindowClass{testClass.name, nullptr, 0}));
  EXPECT_EQ(getLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_FALSE(unregisterClass("no such class"));
  EXPECT_EQ(getLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_EQ(createWindow("no such class", "", 0, 0, 0, 0, 0, 0, nullptr), nullptr);
  // A missing class has two error codes: this one from createWindow, another from unregisterClass.
  EXPECT_EQ(getLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, DestroyedHandlesStaySafeToAsk) {
  std::vector<UINT> parentSeen;
  std::vector<UINT> childSeen;
  Handler parentHandler = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    parentSeen.push_back(m);
    return 0;
  };
  Handler childHandler = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    childSeen.push_back(m);
    return 0;
  };
  HWND parent = platformtest::makeWindow(testClass.name, &parentHandler);
  HWND child = platformtest::makeWindow(testClass.name, &childHandler, parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(getParent(child), parent);
  EXPECT_EQ(windowThread(child), currentThreadId());

  EXPECT_TRUE(destroyWindow(parent));  // takes the child with it
  // makeWindow attaches the handler after creation, so messages sent while creating never reach it
  // and WM_DESTROY is the only entry.
  EXPECT_EQ(childSeen, std::vector<UINT>{WM_DESTROY});
  EXPECT_EQ(parentSeen, std::vector<UINT>{WM_DESTROY});
  for (HWND w : {parent, child}) {
    EXPECT_FALSE(isWindow(w));
    EXPECT_EQ(getWindowUserData(w), nullptr);
    // This reads the error left by getWindowUserData just above, so no other platform call may
    // come between them.
    EXPECT_EQ(getLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(sendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(postMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(destroyWindow(w));
  }
  EXPECT_EQ(createWindow(testClass.name, "", WS_CHILD, 0, 0, 0, 0, 0, parent), nullptr);
  EXPECT_EQ(getLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A message already queued for a window that then died is dropped.
  EXPECT_EQ(dispatchMessage(Message{child, WM_USER, 0, 0}), 0);
  // The count is still 1, so the handler wasn't called for the dead window.
  EXPECT_EQ(childSeen.size(), 1u);
}

TEST_F(WindowTest, ProcedureOverrideAndDefaultClose) {
  Handler none;
  HWND w = platformtest::makeWindow(testClass.name, &none);
  // The override replaces lambdaProcedure, so the empty handler is no longer consulted and WM_USER
  // gives 9.
  setWindowProcedure(w, [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_USER ? 9 : 0; });
  EXPECT_EQ(sendMessage(w, WM_USER, 0, 0), 9);
  // The default answer to WM_CLOSE destroys the window, as the next check shows.
  EXPECT_EQ(defWindowProc(w, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(isWindow(w));
}

TEST_F(WindowTest, ReparentingRefusesCycles) {
  HWND a = platformtest::makeWindow(testClass.name, nullptr);
  HWND b = platformtest::makeWindow(testClass.name, nullptr, a);
  HWND c = platformtest::makeWindow(testClass.name, nullptr, b);
  // c sits under b and b under a, so this would close a loop. setParent returns the previous
  // parent, and null can also mean there was none, so the error code is what shows the refusal.
  EXPECT_EQ(setParent(a, c), nullptr);
  EXPECT_EQ(getLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(setParent(a, a), nullptr);
  EXPECT_EQ(getParent(a), nullptr);

  EXPECT_EQ(setParent(c, nullptr), b);  // out to top level, as full screen does
  EXPECT_EQ(getParent(c), nullptr);
  // Null is success here, because c was at top level. The proof comes below, when c is destroyed
  // along with a.
  EXPECT_EQ(setParent(c, a), nullptr);
  destroyWindow(a);
  EXPECT_FALSE(isWindow(c));  // went with its new parent
  EXPECT_FALSE(isWindow(b));
}

TEST_F(WindowTest, DesktopIsAFixedWindowThatTakesNoMessages) {
  HWND desktop = desktopWindow();
  EXPECT_EQ(desktop, desktopWindow());
  EXPECT_TRUE(isWindow(desktop));
  // The desktop can't be destroyed. Sends to it give 0 and posts are refused.
  EXPECT_FALSE(destroyWindow(desktop));
  EXPECT_EQ(sendMessage(desktop, WM_USER, 0, 0), 0);
  EXPECT_FALSE(postMessage(desktop, WM_USER, 0, 0));
}

}  // namespace
