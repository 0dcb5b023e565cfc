/*
 * Checks the host where it meets the outside: files served over HTTP on the loopback address, the
 * event log, the command line and the gamedata document. The server cases work on a real temporary
 * folder, and one of them asks over a real connection. The others pass text in and compare the
 * text or the fields that come back. Refusals are checked along with successes, since a bad path,
 * option or document must be turned down and not quietly mended.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <httplib.h>

#include "host/EventLog.h"
#include "host/HostOptions.h"
#include "host/LaunchDocument.h"
#include "host/SiteServer.h"

using namespace brinzel::host;

namespace {

// site/ with a file, a folder and a link to a secret outside it.
struct SiteFixture : ::testing::Test {
  // The folder made for one test. The served folder lies one level below it, so the secret is just
  // a ".." away from what may be served.
  std::string base;
  std::string root;

  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/brinzel_site_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
    root = base + "/site";
    mkdir(root.c_str(), 0700);
    mkdir((root + "/games").c_str(), 0700);
    // The odd length of 1234 bytes is what the tests look for in Content-Length.
    write(root + "/games/pack.zip", std::string(1234, 'z'));
    write(base + "/secret.txt", "secret");
    ASSERT_EQ(symlink((base + "/secret.txt").c_str(), (root + "/games/escape.txt").c_str()), 0);
    // 784111777 s is the date HTTP's own examples use.
    struct timeval times[2] = {{784111777, 0}, {784111777, 0}};
    // Has to come after the file is written, since writing sets the modification time anew. The
    // second entry of times is the one that shows up as Last-Modified.
    utimes((root + "/games/pack.zip").c_str(), times);
  }
  void TearDown() override { std::system(("rm -rf '" + base + "'").c_str()); }
  // The stream is a temporary, so the file is flushed and closed before the next statement runs.
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

}  // namespace

TEST_F(SiteFixture, ServesFilesWithLengthAndDate) {
  SiteServer server(root);
  ASSERT_TRUE(server.start());
  // The port is asked for after start, and the address must name the same one.
  EXPECT_EQ(server.address(), "http://127.0.0.1:" + std::to_string(server.port()));
  httplib::Client client("127.0.0.1", server.port());

  auto get = client.Get("/games/pack.zip");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(get->body.size(), 1234u);
  EXPECT_EQ(get->get_header_value("Content-Length"), "1234");
  EXPECT_EQ(get->get_header_value("Last-Modified"), "Sun, 06 Nov 1994 08:49:37 GMT");

  // HEAD has to announce the same length as GET while sending no body.
  auto head = client.Head("/games/pack.zip");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "1234");
  EXPECT_TRUE(head->body.empty());

  // A missing file, a folder, a link leading out and two ways of climbing up all get the same 404,
  // so the answer does not tell them apart. "%2e%2e" is ".." in percent-encoding.
  for (const char* missing :
       {"/games/none.zip", "/games", "/games/escape.txt", "/../secret.txt", "/games/%2e%2e/../secret.txt"}) {
    auto response = client.Get(missing);
    // Without a response there is no status to read, so the test must stop here and not go on to
    // the next line.
    ASSERT_TRUE(response) << missing;
    EXPECT_EQ(response->status, 404) << missing;
    EXPECT_EQ(response->body.find("secret"), std::string::npos);
  }
}

TEST_F(SiteFixture, ResolveRefusesEverythingOutsideTheFolder) {
  // resolve is used without start: it needs the folder, but no open port.
  SiteServer server(root);
  // A doubled slash leads to the same file. That both sides are not simply empty is checked by the
  // next line.
  EXPECT_EQ(server.resolve("/games/pack.zip"), server.resolve("/games//pack.zip"));
  EXPECT_FALSE(server.resolve("/games/pack.zip").empty());
  // A ".." is refused even where the path would end up inside the folder again. The explicit
  // length 17 is 15 characters of path, the zero byte and the "x"; without it the string would end
  // at the zero byte and be the valid path from above.
  for (const std::string& path :
       std::vector<std::string>{"games/pack.zip", "/games/../games/pack.zip", "/..", "/games/escape.txt",
                                "/games\\pack.zip", std::string("/games/pack.zip\0x", 17), "/", base + "/secret.txt"}) {
    EXPECT_EQ(server.resolve(path), "") << path;
  }
  // A missing folder shows when the server is started, not when it is constructed.
  EXPECT_FALSE(SiteServer("/no/such/folder").start());
}

TEST(EventLog, WritesOneEscapedJsonObjectPerLine) {
  EXPECT_EQ(EventLog::escape("a\"b\\c\nd\x01\x7f"), "a\\\"b\\\\c\\nd\\u0001\\u007f");
  // The pair c3 bc is a whole character and stays as it is; the c3 at the end lacks its second
  // byte and is replaced.
  EXPECT_EQ(EventLog::escape("gr\xc3\xbc\xc3"), "gr\xc3\xbc\\ufffd");    // cut sequence
  // Each of the three bytes is replaced by itself, so one bad sequence gives three replacement
  // characters.
  EXPECT_EQ(EventLog::escape("\xed\xa0\x80"), "\\ufffd\\ufffd\\ufffd");  // a surrogate is not UTF-8

  char path[] = "/tmp/brinzel_log_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is wanted from mkstemp; the log opens the path itself.
  close(fd);
  {
    // The inner block destroys the log before the file is read, so that its lines have been
    // written out by then.
    EventLog log(path);
    log.event("playData", "1;2");
    log.error(-2, "x \"y\"");
    log.host("sound ready");
  }
  std::ifstream in(path);
  std::string line;
  const char* tails[] = {R"(, "event": "playData", "payload": "1;2"})", R"(, "error": -2, "text": "x \"y\""})",
                         R"(, "host": "sound ready"})"};
  for (const char* tail : tails) {
    ASSERT_TRUE(std::getline(in, line));
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the time.
    EXPECT_EQ(line.rfind("{\"t_ms\": ", 0), 0u) << line;
    // The time differs from run to run, so the comparison starts at the first comma, right behind
    // it.
    EXPECT_EQ(line.substr(line.find(',')), tail);
  }
  EXPECT_FALSE(std::getline(in, line));
  unlink(path);
}

TEST(HostOptions, ParsesAndRefusesClearly) {
  const HostOptions defaults = HostOptions::parse({});
  EXPECT_EQ(defaults.width, 736);
  EXPECT_EQ(defaults.height, 584);

  // "-5" after --seed is taken as its value and not as another option.
  const HostOptions o = HostOptions::parse({"--width", "800", "--seed", "-5", "--sfx", "0", "--lang", "de", "--server",
                                            "http://example.org", "--quit-after", "2.5", "--max-fps", "0"});
  EXPECT_EQ(o.width, 800);
  // Zero is a value somebody gave, which is not the same as the unset limit in the next line.
  EXPECT_EQ(o.maxFps, 0);
  EXPECT_FALSE(defaults.maxFps.has_value());  // the game's own default
  EXPECT_EQ(o.seed, -5);
  EXPECT_EQ(o.sfx, 0);
  EXPECT_EQ(o.language, "de");
  EXPECT_DOUBLE_EQ(o.quitAfterSeconds, 2.5);
  EXPECT_FALSE(o.fullScreen.has_value());  // left to the remembered choice
  EXPECT_FALSE(o.oneGame);
  // Flags take no value; the last screen mode given wins.
  const HostOptions flags = HostOptions::parse({"--window", "--one-game", "--full-screen", "--seed", "3"});
  EXPECT_EQ(flags.fullScreen, true);
  EXPECT_TRUE(flags.oneGame);
  EXPECT_EQ(flags.seed, 3);
  // The same two flags in the opposite order, to show that the position decides and not the flag.
  EXPECT_EQ(HostOptions::parse({"--full-screen", "--window"}).fullScreen, false);
  EXPECT_FALSE(o.patterns.has_value());
  // Like the screen mode this has three states: on, off, and not mentioned, as in o above.
  EXPECT_EQ(HostOptions::parse({"--patterns"}).patterns, true);
  EXPECT_EQ(HostOptions::parse({"--patterns", "--no-patterns"}).patterns, false);

  // A missing value, numbers out of range or with trailing letters, a language that is really a
  // path, a scheme that is not for the web and an unknown option all end in the same exception
  // type.
  const std::vector<std::vector<std::string>> bad = {{"--width"},
                                                     {"--width", "0"},
                                                     {"--height", "12x"},
                                                     {"--sfx", "2"},
                                                     {"--lang", "../../etc"},
                                                     {"--quit-after", "-1"},
                                                     {"--max-fps", "-1"},
                                                     {"--max-fps", "60fps"},
                                                     {"--publisher-key", "abc"},
                                                     {"--server", "file:///etc"},
                                                     {"--bogus", "1"}};
  for (const auto& arguments : bad) {
    EXPECT_THROW(HostOptions::parse(arguments), std::invalid_argument) << arguments[0];
  }
  EXPECT_NE(HostOptions::usage().find("--publisher-key"), std::string::npos);

  // Server addresses as people write them; the rest refused, naming the option.
  for (const char* server : {"http://host", "http://host/", "http://127.0.0.1:8080/", "https://cdn.example/base/path/",
                             "games.example.org", "localhost:8080"}) {
    // The address is kept as typed: no scheme is added and no closing slash is removed.
    EXPECT_EQ(HostOptions::parse({"--server", server}).server, server);
  }
  for (const char* server : {"ftp://host/", "http://user:pw@host/", "http://host/?v=1", "http://host/#top",
                             "http://host:0/", "https://", ""}) {
    try {
      HostOptions::parse({"--server", server});
      ADD_FAILURE() << server << " accepted";
    } catch (const std::invalid_argument& e) {
      // The message has to begin with the option, so that the user knows which argument to mend.
      EXPECT_EQ(std::string(e.what()).rfind("--server: ", 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(HostOptions::parse({"--ca-file", "/nonexistent/ca.pem"}), std::invalid_argument);
  const std::string authorities = ::testing::TempDir() + "extra-ca.pem";
  // The opening line alone is enough for the file to be accepted, so parsing the options does not
  // read a whole certificate.
  std::ofstream(authorities) << "-----BEGIN CERTIFICATE-----\n";
  EXPECT_EQ(HostOptions::parse({"--ca-file", authorities}).caFile, authorities);
  std::remove(authorities.c_str());
  // The country and the encoding are dropped. A locale that names no language, or is not shaped
  // like one, gives an empty result.
  EXPECT_EQ(languageFromLocale("de_DE.UTF-8"), "de");
  EXPECT_EQ(languageFromLocale("C"), "");
  EXPECT_EQ(languageFromLocale("../x"), "");
}

TEST(LaunchDocument, WritesSeedSoundAndScreenModeIntoGamedata) {
  // The values after the document are seed, sound, screen mode, patterns and frame limit. An unset
  // one leaves its attribute alone, and with all of them unset the text comes back unchanged.
  EXPECT_EQ(applyGameData("<gamedata/>", std::nullopt, std::nullopt), "<gamedata/>");
  // An attribute that is there is overwritten, a missing one is added, and the child elements
  // survive the rewriting.
  const std::string written = applyGameData("<gamedata randomseed=\"1\"><text id=\"a\">b</text></gamedata>", 99, 0);
  EXPECT_NE(written.find("randomseed=\"99\""), std::string::npos);
  EXPECT_NE(written.find("sfx=\"0\""), std::string::npos);
  EXPECT_NE(written.find("<text id=\"a\">b</text>"), std::string::npos);
  EXPECT_NE(applyGameData("", 3, std::nullopt).find("<gamedata randomseed=\"3\"/>"), std::string::npos);
  // Setting the screen mode must not disturb the sound setting already in the document.
  const std::string full = applyGameData("<gamedata sfx=\"1\"/>", std::nullopt, std::nullopt, true);
  EXPECT_NE(full.find("fullscreen=\"1\""), std::string::npos) << full;
  EXPECT_NE(full.find("sfx=\"1\""), std::string::npos) << full;
  EXPECT_NE(applyGameData("", std::nullopt, std::nullopt, false).find("fullscreen=\"0\""), std::string::npos);
  const std::string patterned = applyGameData("<gamedata/>", std::nullopt, std::nullopt, std::nullopt, true);
  EXPECT_NE(patterned.find("patterns=\"1\""), std::string::npos) << patterned;
  EXPECT_EQ(patterned.find("fullscreen"), std::string::npos) << patterned;
  const std::string capped = applyGameData("", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30);
  EXPECT_NE(capped.find("maxfps=\"30\""), std::string::npos) << capped;
  // An element left open and a root of another name are both refused, even though there are values
  // to write.
  EXPECT_THROW(applyGameData("<gamedata>", 1, 1), std::runtime_error);
  EXPECT_THROW(applyGameData("<other/>", 1, 1), std::runtime_error);
}

TEST(LaunchDocument, ADocumentThatCannotBeWrittenBackIsRefused) {
  // Found by fuzzing: accepted as read, printed back as text after the root
  // element, which the game's parser then refuses (and with it the seed).
  EXPECT_THROW(applyGameData("<gamedata></gamedata>y</t>", 5, 1), std::runtime_error);
  EXPECT_THROW(applyGameData("<gamedata></gamedata>y</t>", std::nullopt, 0), std::runtime_error);
  // Left alone when there is nothing to write.
  EXPECT_EQ(applyGameData("<gamedata></gamedata>y</t>", std::nullopt, std::nullopt), "<gamedata></gamedata>y</t>");
}

TEST(LaunchDocument, GameDataLineSaysWhatTheGameReads) {
  EXPECT_EQ(gameDataLine("<gamedata randomseed=\"-42\" sfx=\"0\"/>"), "game data randomseed=-42 sfx=0");
  // A seed that is no number reads as 0, and a missing sfx as 1.
  EXPECT_EQ(gameDataLine("<gamedata randomseed=\"x\"/>"), "game data randomseed=0 sfx=1");
  EXPECT_EQ(gameDataLine(applyGameData("", 7, std::nullopt)), "game data randomseed=7 sfx=1");
  // Where applyGameData throws on a broken document, this falls back to the same two defaults.
  EXPECT_EQ(gameDataLine("<broken"), "game data randomseed=0 sfx=1");
}
