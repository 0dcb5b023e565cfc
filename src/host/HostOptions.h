#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brinzel::host {

// The host's command line.
struct HostOptions {
  int width = 736;
  int height = 584;
  std::string server;    // empty: serve the site ourselves
  std::string caFile;    // extra certificate authorities for https
  std::string site;      // empty: <exe dir>/../site
  std::string xmlFile;   // empty: the localised document of the site
  std::string language;  // empty: from LANG, else "en"
  std::optional<int> seed;
  std::optional<int> sfx;
  std::optional<bool> fullScreen;  // --full-screen / --window; else the remembered choice
  std::optional<bool> patterns;    // --patterns / --no-patterns; else the remembered choice
  bool oneGame = false;            // stop once the first game quits, as a web page's host does
  std::string cookie;
  std::string authorization;
  std::string eventsFile;       // empty: standard output
  std::string scriptFile;       // empty: no scripted input
  std::string replayFile;       // empty: play, not watch a recorded game
  std::string scoresUrl;        // empty: finished games go to no score server
  bool hallOfFame = false;      // print the hall of fame and stop
  int replayBest = 0;           // 0: none; N: watch the hall of fame's Nth best game
  double quitAfterSeconds = 0;  // 0: run until told to stop
  double timeScale = 0;         // 0: leave it alone
  std::optional<int> maxFps;    // frames a second where the swap does not wait; 0: no cap
  std::string publisherKey;
  bool help = false;
  bool version = false;

  // Throws std::invalid_argument with a message naming the bad option.
  static HostOptions parse(const std::vector<std::string>& arguments);
  static std::string usage();
};

// "de_DE.UTF-8" -> "de"; anything that is not a plain language code -> "".
std::string languageFromLocale(const std::string& locale);
bool isLanguageCode(const std::string& code);
bool isPublisherKey(const std::string& hex);

}  // namespace brinzel::host
