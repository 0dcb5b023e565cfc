/*
 * Exercises a string table built from XML: plain lookup, numbered placeholders, plural forms and
 * the single shared instance. Most tests build their own local table from a document, so they
 * leave the shared instance alone. The plural rules are checked first as a bare function of
 * language and count, then through formatCount, which uses the category to choose an id such as
 * "left#few".
 */
#include <gtest/gtest.h>

#include "text/I18n.h"
#include "text/PluralRules.h"
#include "common/Utf8.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

// Has no lang attribute, and mixes in entries the table must skip: a repeated id, a missing or
// empty id, and an element that is not a text.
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
  EXPECT_EQ(strings.lookup(""), "{}");
  // The literal is split because a hex escape takes every hex digit after it, and the "b" of
  // "bung" is one.
  EXPECT_EQ(strings.lookup("umlaut"),
            "\xC3\x9C"
            "bung");
}

TEST(I18n, FormatReplacesNumberedPlaceholders) {
  I18n strings(document);
  struct Case {
    const char* id;
    std::vector<std::string> arguments;
    const char* expected;
  };
  // A placeholder without an argument stays as written, and a surplus argument is ignored. An
  // unknown id comes back in square brackets here, but in braces from lookup.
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

TEST(PluralRules, PickTheFormOfEachLanguageForACount) {
  struct Case {
    const char* language;
    long long count;
    const char* form;
  };
  // Polish looks at the last two digits: 22 and 124 are "few", but 12 and 112 are "many". The sign
  // is ignored, so -3 counts as 3. The smallest long long is written as a subtraction because its
  // magnitude does not fit the type. An unknown or empty language gives "other".
  const Case cases[] = {
      {"en", 1, "one"},        {"en", 0, "other"},  {"en", 2, "other"},
      {"en", 11, "other"},     {"en", 21, "other"}, {"de", 1, "one"},
      {"de", 5, "other"},      {"sv", 1, "one"},    {"sv", 0, "other"},
      {"es", 1, "one"},        {"es", 0, "other"},  {"es", 2000000, "many"},
      {"fr", 0, "one"},        {"fr", 1, "one"},    {"fr", 2, "other"},
      {"fr", 1000000, "many"}, {"pl", 1, "one"},    {"pl", 2, "few"},
      {"pl", 4, "few"},        {"pl", 5, "many"},   {"pl", 0, "many"},
      {"pl", 11, "many"},      {"pl", 12, "many"},  {"pl", 14, "many"},
      {"pl", 21, "many"},      {"pl", 22, "few"},   {"pl", 112, "many"},
      {"pl", 124, "few"},      {"pl", -3, "few"},   {"pl", -9223372036854775807LL - 1, "many"},
      {"xx", 1, "other"},      {"", 1, "other"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PluralRules::category(c.language, c.count), c.form) << c.language << " " << c.count;
}

TEST(I18n, FormatCountPicksThePluralFormOfTheDocumentsLanguage) {
  const char* polish = R"(<gamedata lang="pl">
  <text id="left">{0} sekund</text>
  <text id="left#one">{0} sekunda</text>
  <text id="left#few">{0} sekundy</text>
  <text id="plain">{0} x</text>
</gamedata>)";
  // Only "one" and "few" have their own entries, so other categories, and ids without variants
  // such as "plain", fall back to the bare id.
  I18n strings(polish);
  EXPECT_EQ(strings.formatCount("left", 1), "1 sekunda");
  EXPECT_EQ(strings.formatCount("left", 3), "3 sekundy");
  EXPECT_EQ(strings.formatCount("left", 13), "13 sekund");  // no "#many": the general form
  EXPECT_EQ(strings.formatCount("plain", 2), "2 x");
  EXPECT_EQ(strings.formatCount("absent", 2), "[absent]");
  // without a language the general form serves every count
  I18n unnamed(R"(<gamedata><text id="left">{0} s</text><text id="left#one">{0} one</text></gamedata>)");
  EXPECT_EQ(unnamed.formatCount("left", 1), "1 s");
}

TEST(I18n, BrokenOrForeignDocumentsGiveAnEmptyTable) {
  // Empty input, an unclosed root and a wrong root element: construction must not throw, and the
  // id must stay unknown.
  for (const char* text : {"", "<gamedata><text id='a'>x</text>", "<other><text id='a'>x</text></other>"}) {
    I18n strings(text);
    EXPECT_EQ(strings.lookup("a"), "{a}") << text;
  }
}

// Needs to start with no shared instance, and leaves none behind.
TEST(I18n, SingletonLifecycle) {
  EXPECT_THROW(I18n::instance(), KestruneException);
  EXPECT_THROW(I18n::destroy(), KestruneException);
  std::u16string wide = utf8ToUtf16(document);
  platform::BSTR bstr = platform::sysAllocString(wide.c_str());
  I18n::initialise(bstr);
  // Freed before the lookup, which shows that the table does not depend on the caller's string.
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
