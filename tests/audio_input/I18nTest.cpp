/*
 * Exercises the text table through one small XML document: plain lookup, placeholder replacement,
 * input that yields no texts, and the process-wide instance. The first three tests build tables of
 * their own on the stack and leave the shared instance alone. The last one has to begin with no
 * instance present, and it destroys the one it makes.
 */
#include <gtest/gtest.h>

#include "audio_input/I18n.h"
#include "common/StringConversions.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

const char* document = R"(<?xml version="1.0" encoding="UTF-8"?>
<gamedata randomseed="12" sfx="1">
  <text id="quit_game">Quit</text>
  <text id="downloading">Loading {0} %</text>
  <text id="twice">{0}{0}</text>
  <text id="pair">{1} and {0}</text>
  <text id="quit_game">Second quit</text>
  <text>no id</text>
  <text id="">empty id</text>
  <text id="empty"/>
  <label id="label">not a text</label>
  <text id="umlaut">Übung</text>
</gamedata>)";

TEST(I18n, LookupFindsTextsAndWrapsUnknownIdsInBraces) {
  I18n strings(document);
  EXPECT_EQ(strings.lookup("quit_game"), "Quit");  // the first of two equal ids
  EXPECT_EQ(strings.lookup("sound_on"), "{sound_on}");
  EXPECT_EQ(strings.lookup("empty"), "");
  EXPECT_EQ(strings.lookup("label"), "{label}");
  // Neither the text without an id nor the one with an empty id can be reached through the empty
  // string.
  EXPECT_EQ(strings.lookup(""), "{}");
  // The literal is split because a hex escape takes in every hex digit that follows it, and the b
  // of "bung" is one.
  EXPECT_EQ(strings.lookup("umlaut"), "\xC3\x9C" "bung");
}

TEST(I18n, FormatReplacesNumberedPlaceholders) {
  I18n strings(document);
  struct Case {
    const char* id;
    std::vector<std::string> arguments;
    const char* expected;
  };
  // With an empty argument, removing the first {0} of {0}{0} leaves {0} at position 0; a search
  // going on from position 2 misses it, so it stays in the result.
  const Case cases[] = {
      {"downloading", {"42"}, "Loading 42 %"},
      {"downloading", {}, "Loading {0} %"},
      {"twice", {"ab"}, "abab"},
      // The search resumes two characters past the insertion's start.
      {"twice", {""}, "{0}"},
      {"pair", {"x", "y"}, "y and x"},
      {"pair", {"x"}, "{1} and x"},
      {"quit_game", {"unused"}, "Quit"},
      {"sound_on", {"1"}, "[sound_on]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strings.format(c.id, c.arguments), c.expected) << c.id;
  }
}

TEST(I18n, BrokenOrForeignDocumentsGiveAnEmptyTable) {
  // An empty input, an unclosed root and a root of another name must each construct without
  // throwing.
  for (const char* text : {"", "<gamedata><text id='a'>x</text>", "<other><text id='a'>x</text></other>"}) {
    I18n strings(text);
    EXPECT_EQ(strings.lookup("a"), "{a}") << text;
  }
}

TEST(I18n, SingletonLifecycle) {
  EXPECT_THROW(I18n::instance(), KestruneException);
  EXPECT_THROW(I18n::destroy(), KestruneException);
  std::u16string wide = utf8ToUtf16(document);
  platform::BSTR bstr = platform::sysAllocString(wide.c_str());
  I18n::initialise(bstr);
  // Freed before the first lookup, so the table must not depend on the caller's string.
  platform::sysFreeString(bstr);
  EXPECT_EQ(I18n::instance().lookup("quit_game"), "Quit");
  try {
    I18n::initialise(std::string(document));
    ADD_FAILURE() << "second initialise accepted";
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("i18n already initialized"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("147"), std::string::npos) << e.message();
  }
  I18n::destroy();
  try {
    I18n::instance();
    ADD_FAILURE() << "instance after destroy";
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("i18n not properly initialized"), std::string::npos) << e.message();
  }
}

}  // namespace
}  // namespace kestrune
