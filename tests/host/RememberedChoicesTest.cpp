/*
 * Checks how the choices for sound, screen mode and patterns are kept in a small text file and
 * read back, and where that file lives. The fixture gives each test that touches the disk a folder
 * of its own, while parsing and the choice of folder are tested without one. A choice may be on,
 * off or unset, and unset has to survive the round trip as well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/RememberedChoices.h"

using namespace brinzel::host;

namespace {

// Everything a test saves lies below base, so removing that one folder clears up after it.
struct ChoicesFolder : ::testing::Test {
  std::string base;
  void SetUp() override {
    char pattern[] = "/tmp/brinzel_choices_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(base); }
};

}  // namespace

TEST_F(ChoicesFolder, SavesReplacesAndLoadsBack) {
  // The folder does not exist yet: the first save makes it.
  const RememberedChoices memory(base + "/config/brinzel");
  EXPECT_EQ(memory.load(), Choices{});
  ASSERT_TRUE(memory.save({false, true}));
  EXPECT_EQ(memory.load(), (Choices{false, true}));
  // A save replaces the whole file: the screen mode set before is unset again and not carried
  // over.
  ASSERT_TRUE(memory.save({true, std::nullopt}));
  EXPECT_EQ(memory.load(), (Choices{true, std::nullopt}));
  // Nothing but the file is left behind.
  int entries = 0;
  // Counting the entries catches a temporary file that a save might leave next to the real one.
  for (const auto& entry : std::filesystem::directory_iterator(base + "/config/brinzel")) {
    EXPECT_EQ(entry.path().filename(), "choices");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(ChoicesFolder, AFailedSaveLeavesNoTemporaryFileBehind) {
  // A folder where the file should be: the rename over it fails.
  std::filesystem::create_directories(base + "/choices");
  const RememberedChoices memory(base);
  EXPECT_FALSE(memory.save({true, false}));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base)) {
    EXPECT_EQ(entry.path().filename(), "choices");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  // A folder in place of the file loads as if nothing had been saved.
  EXPECT_EQ(memory.load(), Choices{});
}

TEST(RememberedChoices, ParsesWhatItWritesAndSkipsTheRest) {
  // The three values are sound, full screen and patterns. Those left out are unset.
  for (const Choices& choices : {Choices{}, Choices{true, false}, Choices{false, true}, Choices{std::nullopt, true},
                                 Choices{std::nullopt, std::nullopt, true}, Choices{true, false, false}}) {
    EXPECT_EQ(RememberedChoices::parse(RememberedChoices::format(choices)), choices);
  }
  // Only "screen=full" counts here, in spite of its carriage return. "loud" is no known value, the
  // comment is not read as a setting, and an unknown name or a line without "=" is passed over.
  EXPECT_EQ(RememberedChoices::parse("sound=loud\nscreen=full\r\n# sound=off\nvolume=3\ngarbage\n"),
            (Choices{std::nullopt, true}));
  // The last line for a setting wins.
  EXPECT_EQ(RememberedChoices::parse("sound=off\nsound=on\n"), (Choices{true, std::nullopt}));
  EXPECT_EQ(RememberedChoices::parse("patterns=on\n"), (Choices{std::nullopt, std::nullopt, true}));
  EXPECT_EQ(RememberedChoices::parse("patterns=yes\npatterns\n"), Choices{});
  EXPECT_EQ(RememberedChoices(std::string()).load(), Choices{});
  EXPECT_FALSE(RememberedChoices(std::string()).save({true, true}));
}

TEST(RememberedChoices, FolderFollowsTheBaseDirectoryRules) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied at once, because the setenv calls below may make the pointers from getenv stale. After
  // that the pointers are only compared with null.
  const std::string config = savedConfig != nullptr ? savedConfig : "";
  const std::string home = savedHome != nullptr ? savedHome : "";
  struct Case {
    const char* config;  // null: unset
    const char* home;
    const char* folder;
  } cases[] = {
      {"/cfg", "/home/p", "/cfg/brinzel"},
      {nullptr, "/home/p", "/home/p/.config/brinzel"},
      {"relative", "/home/p", "/home/p/.config/brinzel"},  // ignored, as the rules say
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    if (c.config != nullptr) setenv("XDG_CONFIG_HOME", c.config, 1);
    else unsetenv("XDG_CONFIG_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1);
    else unsetenv("HOME");
    EXPECT_EQ(RememberedChoices::defaultFolder(), c.folder) << (c.config != nullptr ? c.config : "(unset)");
  }
  // Puts the variables back for the tests that follow, and keeps unset apart from empty.
  if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  if (savedHome != nullptr) setenv("HOME", home.c_str(), 1);
  else unsetenv("HOME");
}

// Once the process is about to end at once (the display went away), no save
// starts any more: what is on disk stays as it was. In a child process, since
// the stop holds for the rest of the process.
TEST_F(ChoicesFolder, NoSaveAfterTheStop) {
  const RememberedChoices memory(base);
  ASSERT_TRUE(memory.save({false, false}));
  // The child exits with 0 only if the save was refused and the old choices still load.
  EXPECT_EXIT(
      {
        RememberedChoices::stopSaving();
        const bool saved = memory.save({true, true});
        std::exit(!saved && memory.load() == Choices{false, false} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(memory.load(), (Choices{false, false}));
  // The stop stayed in the child, so this process can still save.
  EXPECT_TRUE(memory.save({true, true}));
}
