/*
 * Checks where the game keeps its files: under the user's cache folder, or in the browser's own
 * store when the process is protected. The fixture points XDG_CACHE_HOME into a temporary folder,
 * so GameDirectory resolves and creates its folders there. FakeProbe stands in for the browser and
 * decides whether Environment redirects the path. The last tests cover the creation of folders and
 * how a failed creation is reported and later made good.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/Utf8.h"
#include "resources/Environment.h"
#include "resources/GameDirectory.h"
#include "common/KestruneException.h"

using namespace kestrune;
namespace fs = std::filesystem;

namespace {

// Tests set these fields before handing the probe over. The counter shows whether the cache folder
// was asked for at all.
struct FakeProbe : BrowserProbe {
  bool protectedProcess = true;
  int cacheAsked = 0;
  std::u16string cache = u"/browser/cache";
  bool isProtectedProcess() override { return protectedProcess; }
  std::u16string cacheFolder() override {
    ++cacheAsked;
    return cache;
  }
};

class GameDirectoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("gamedir-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The value is copied before setenv, which may invalidate the pointer from getenv. The flag
    // tells a variable that was unset from one that was empty, so TearDown can put back exactly
    // what was there.
    const char* old = std::getenv("XDG_CACHE_HOME");
    if (old != nullptr) savedCache = old;
    hadCache = old != nullptr;
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  void TearDown() override {
    if (hadCache) ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(root);
  }
  fs::path root;
  std::string savedCache;
  bool hadCache = false;
};

TEST_F(GameDirectoryTest, UsesTheCacheFolderAndItsDllSubfolder) {
  GameDirectory directory;
  // The fixture does not create the cache folder, so finding the directory afterwards shows that
  // gamePath made it.
  const std::string expected = (root / "cache").string() + "/Ombrel/kestrune";
  EXPECT_EQ(directory.gamePath(), expected);
  EXPECT_TRUE(directory.resolved);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(directory.basePath, directory.effectivePath);  // never protected here

  EXPECT_EQ(directory.dllDirectory(), expected + "/dll");
  EXPECT_TRUE(fs::is_directory(expected + "/dll"));
  // The file name constant brings its own leading slash, so it is appended directly to the path.
  EXPECT_EQ(directory.gamePath() + GameDirectory::titleParcelFile, expected + "/brinzel_title.par");
}

TEST_F(GameDirectoryTest, ProtectedModeRedirectsIntoTheBrowserStore) {
  FakeProbe probe;
  Environment environment(probe);
  environment.inputPath = u"C:/Data/Ombrel/kestrune";
  environment.probe();
  EXPECT_TRUE(environment.isProtected);
  // The drive letter stays as a folder but loses its colon: C:/Data becomes /C/Data under
  // Virtualized. A path that already starts with a slash, as in the next case, gets no second one.
  EXPECT_EQ(utf16ToUtf8(environment.effectivePath), "/browser/cache/Virtualized/C/Data/Ombrel/kestrune");

  environment.inputPath = u"/home/player/.cache/Ombrel/kestrune";
  environment.probe();
  EXPECT_EQ(utf16ToUtf8(environment.effectivePath), "/browser/cache/Virtualized/home/player/.cache/Ombrel/kestrune");

  // Not protected: the folder stays as it was and the cache is never asked.
  FakeProbe open;
  open.protectedProcess = false;
  Environment unchanged(open);
  unchanged.inputPath = unchanged.effectivePath = u"/x/Ombrel/kestrune";
  unchanged.probe();
  EXPECT_EQ(unchanged.effectivePath, u"/x/Ombrel/kestrune");
  EXPECT_EQ(open.cacheAsked, 0);
}

TEST_F(GameDirectoryTest, ResolveUsesTheRedirectedFolder) {
  auto probe = std::make_unique<FakeProbe>();
  // The cache folder is set before the move, since the local pointer is empty afterwards.
  probe->cache = utf8ToUtf16((root / "browser").string());
  GameDirectory directory(std::move(probe));
  const std::string expected =
      (root / "browser").string() + "/Virtualized" + (root / "cache").string() + "/Ombrel/kestrune";
  EXPECT_EQ(directory.gamePath(), expected);
  // The base path keeps the place that was asked for while the effective path moves. The folder at
  // the base path must not be created on the way.
  EXPECT_EQ(utf16ToUtf8(directory.basePath), (root / "cache").string() + "/Ombrel/kestrune");
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_FALSE(fs::exists(root / "cache"));
}

TEST_F(GameDirectoryTest, CreatePathMakesEveryMissingFolder) {
  fs::path deep = root / "a" / "b" / "c";
  GameDirectory::createPath(deep.string());
  EXPECT_TRUE(fs::is_directory(deep));

  // Existing folders (with or without the trailing slash) are left alone.
  std::ofstream(deep / "keep.txt") << "kept";
  GameDirectory::createPath(deep.string() + "/");
  GameDirectory::createPath(root.string());
  EXPECT_TRUE(fs::exists(deep / "keep.txt"));
}

TEST_F(GameDirectoryTest, CreationFailures) {
  // A plain file where a folder should be: refused even for root.
  fs::path blocker = root / "blocker";
  std::ofstream(blocker) << "file";
  try {
    GameDirectory::createPath((blocker / "x" / "y").string());
    // ADD_FAILURE does not throw. It marks the test as failed when createPath returns normally.
    ADD_FAILURE() << "no failure";
  } catch (const KestruneException& e) {
    // The whole message is compared, so any change to its wording or numbers shows here. On Linux
    // 20 is ENOTDIR, which fits a plain file in the middle of the path.
    EXPECT_EQ(e.message(), "GameDirectory (line 149) : CreateDirectory failed value = 20");
  }

  // resolve swallows it and tries again next time; the dll folder throws.
  ::setenv("XDG_CACHE_HOME", blocker.c_str(), 1);
  GameDirectory directory;
  // The path is returned even though the folder could not be made, so callers must look at
  // `resolved` to know whether it exists.
  EXPECT_EQ(directory.gamePath(), blocker.string() + "/Ombrel/kestrune");
  EXPECT_FALSE(directory.resolved);
  EXPECT_THROW(directory.dllDirectory(), KestruneException);
  // With the blocking file gone, the same object succeeds on its next call. The failure was not
  // remembered.
  fs::remove(blocker);
  EXPECT_EQ(directory.dllDirectory(), blocker.string() + "/Ombrel/kestrune/dll");
  EXPECT_TRUE(directory.resolved);
}

}  // namespace
