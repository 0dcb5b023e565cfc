/*
 * Checks the parts of the platform layer that stand in for system services: length-prefixed
 * strings, shared libraries, standard folders, directory creation and message boxes. Folder and
 * message box results depend on environment variables, so those tests set them through ScopedEnv,
 * whose destructor puts the old values back. Nested scopes let one test try several environments
 * without affecting the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "kestrune/platform/Api.h"

using namespace platform;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
  // A null value unsets the variable. The old value is copied because setenv may invalidate the
  // pointer from getenv, while the name is kept only as a pointer and has to outlive the object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(BstrTest, LengthPrefixAndTerminator) {
  BSTR s = sysAllocString(u"h\u00e9llo");
  ASSERT_NE(s, nullptr);
  // Length counts UTF-16 units: five here, so ten bytes. The terminator at index 5 is in neither
  // count.
  EXPECT_EQ(sysStringLen(s), 5u);
  EXPECT_EQ(sysStringByteLen(s), 10u);
  EXPECT_EQ(s[5], 0);
  sysFreeString(s);

  // Embedded NULs are part of the text; a null source gives zeroed text.
  BSTR withNul = sysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(sysStringLen(withNul), 3u);
  EXPECT_EQ(withNul[2], u'b');
  sysFreeString(withNul);
  BSTR blank = sysAllocStringByteLen(nullptr, 3);
  // The prefix stores bytes, so an odd length such as 3 is kept as it is and not rounded to whole
  // characters.
  EXPECT_EQ(sysStringByteLen(blank), 3u);
  EXPECT_EQ(reinterpret_cast<char*>(blank)[2], 0);
  sysFreeString(blank);

  // Null stands for a missing string: its length is 0 and freeing it does nothing.
  EXPECT_EQ(sysAllocString(nullptr), nullptr);
  EXPECT_EQ(sysStringLen(nullptr), 0u);
  sysFreeString(nullptr);
}

TEST(SharedLibraryTest, LoadsByAbsolutePathOnly) {
  SharedLibrary library;
  for (const char* relative : {"libc.so.6", "./libplatform_fixture_library.so", ""}) {
    // The loader could find libc.so.6 through its own search, so this refusal shows that the path
    // is checked before loading.
    EXPECT_FALSE(library.open(relative)) << relative;
    EXPECT_NE(library.lastError().find("relative"), std::string::npos);
    EXPECT_FALSE(library.isOpen());
  }
  EXPECT_FALSE(library.open("/nonexistent/libnothing.so"));
  EXPECT_FALSE(library.lastError().empty());
  // After a failed open, a symbol lookup gives null.
  EXPECT_EQ(library.symbol("fixtureAnswer"), nullptr);

  ASSERT_TRUE(library.open(FIXTURE_LIBRARY)) << library.lastError();
  auto answer = reinterpret_cast<int (*)()>(library.symbol("fixtureAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library.symbol("noSuchSymbol"), nullptr);
  library.close();
  EXPECT_FALSE(library.isOpen());
}

TEST(FoldersTest, XdgVariablesWinOverHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv cache("XDG_CACHE_HOME", "/var/cache/tester/");
    ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    // The trailing slash is dropped, so callers can append "/name".
    EXPECT_EQ(localAppDataPath(), "/var/cache/tester");
    EXPECT_EQ(roamingAppDataPath(), "/srv/data");
  }
  {
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", "relative/data");  // invalid: ignored
    // With no usable XDG value, each path is built from HOME and its own default subfolder.
    EXPECT_EQ(localAppDataPath(), "/home/tester/.cache");
    EXPECT_EQ(roamingAppDataPath(), "/home/tester/.local/share");
  }
  EXPECT_EQ(systemFallbackPath(), "/tmp");
}

TEST(FoldersTest, CreateDirectoryOneLevel) {
  // The process ID keeps runs going on at the same time out of each other's folders.
  std::string base = "/tmp/platform_folders_" + std::to_string(getpid());
  std::string nested = base + "/a/b";
  EXPECT_FALSE(createDirectory(nested));  // parents are not made
  EXPECT_TRUE(createDirectory(base));
  EXPECT_TRUE(createDirectory(base));  // already there
  std::string file = base + "/file";
  std::ofstream(file) << "x";
  // An existing path counts as success only if it is a directory, so the "already exists" error
  // alone isn't enough.
  EXPECT_FALSE(createDirectory(file));
  // The file goes first, since rmdir removes only empty directories.
  std::remove(file.c_str());
  rmdir(base.c_str());
}

TEST(FoldersTest, ExecutableDirectoryHoldsThisProgram) {
  std::string dir = executableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  struct stat info {};
  // This relies on the test binary being named test_platform.
  EXPECT_EQ(stat((dir + "/test_platform").c_str(), &info), 0);
}

TEST(MessageBoxTest, NonInteractiveModes) {
  {
    // Both variables are cleared because either one can turn the mode on.
    ScopedEnv flag("KESTRUNE_NONINTERACTIVE", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(nonInteractive());
  }
  for (const char* d : {"offscreen", "dummy"}) {
    ScopedEnv flag("KESTRUNE_NONINTERACTIVE", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", d);
    EXPECT_TRUE(nonInteractive()) << d;
  }
  ScopedEnv flag("KESTRUNE_NONINTERACTIVE", "1");
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  ASSERT_TRUE(nonInteractive());
  testing::internal::CaptureStderr();
  // In this mode the box returns IDOK without waiting for anyone, and its text goes to stderr as
  // "title: text".
  EXPECT_EQ(messageBox(nullptr, "load state fail", "Error", MB_ICONWARNING), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: load state fail\n");
}

}  // namespace
