/*
 * Turns the command line into a HostOptions value and holds the help text and the small checks on
 * language codes and publisher keys. parse() walks the arguments once: switches without a value
 * are handled first, then whatever is left must be followed by a value, which is checked as it is
 * read. A bad option raises std::invalid_argument with the option's name at the front, so the
 * message can be shown as it is. Nothing is acted on here; fields that were not given keep their
 * defaults, by which the caller can tell that the user made no choice.
 */
#include "host/HostOptions.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "host/WholeNumber.h"
#include "kestrune/platform/Url.h"

namespace brinzel::host {
namespace {

// Both ends of the range are allowed, and the message quotes the range and the text received. With
// --sfx 2 it reads: --sfx: expected an integer from 0 to 1, got "2".
int toInt(const std::string& option, const std::string& text, int minimum, int maximum) {
  const std::optional<int> value = parseWholeNumber(text, minimum, maximum);
  if (!value) {
    throw std::invalid_argument(option + ": expected an integer from " + std::to_string(minimum) + " to " +
                                std::to_string(maximum) + ", got \"" + text + "\"");
  }
  return *value;
}

double toPositive(const std::string& option, const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    // stod stops at the first character it cannot use and reports through `used` how far it came:
    // for "2x" it returns 2 with used at 1.
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    // No number at all, or one too large for a double such as 1e999. Zero then differs from the
    // length of any text that is not empty, so the check below refuses it.
    used = 0;
  }
  // The whole text must have been used, which refuses "2x". The finite check is needed because
  // stod also accepts "inf" and "nan", and a comparison with nan would let it pass. Zero is
  // refused too: in HostOptions it means that the option was not given.
  if (used != text.size() || text.empty() || !std::isfinite(value) || value <= 0) {
    throw std::invalid_argument(option + ": expected a positive number, got \"" + text + "\"");
  }
  return value;
}

}  // namespace

// Options may come in any order, and when one is repeated the last one wins.
HostOptions HostOptions::parse(const std::vector<std::string>& arguments) {
  HostOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The reference stays on the option's name while i moves on to its value, so messages further
    // down still name the option.
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after --help and --version, so a bad option behind them still throws.
      options.help = true;
      continue;
    }
    if (option == "--version") {
      options.version = true;
      continue;
    }
    if (option == "--full-screen" || option == "--window") {
      // One test serves the pair: --full-screen stores true and --window false. With neither, the
      // optional stays empty and the remembered choice applies, which a plain bool could not
      // express. --patterns below works the same way.
      options.fullScreen = option == "--full-screen";
      continue;
    }
    if (option == "--hall-of-fame") {
      options.hallOfFame = true;
      continue;
    }
    if (option == "--patterns" || option == "--no-patterns") {
      options.patterns = option == "--patterns";
      continue;
    }
    if (option == "--one-game") {
      options.oneGame = true;
      continue;
    }
    // Options that take no value have all been handled above. What is left needs a following
    // argument, so an unknown option in last place ends up here as well; that is why the message
    // names both causes. A new switch without a value must be added above this line.
    if (i + 1 >= arguments.size()) throw std::invalid_argument(option + ": unknown option or missing value");
    // The next argument is taken as it stands, even if it begins with a dash, so that "--seed -5"
    // works. The increment makes the loop go on behind the value.
    const std::string& value = arguments[++i];
    if (option == "--width") options.width = toInt(option, value, 1, 8192);
    else if (option == "--height") options.height = toInt(option, value, 1, 8192);
    else if (option == "--server") {
      platform::Url url;
      std::string why;
      // The parsed url is used only for this check and then dropped; what is kept is the text as
      // the user typed it.
      if (!platform::Url::parseServer(value, url, why))
        throw std::invalid_argument("--server: " + why + ": \"" + value + "\"");
      options.server = value;
    } else if (option == "--ca-file") {
      // Opening the file here reports a wrong path at once, with the option's name, instead of at
      // the first https connection. Only its readability is tested, not its contents.
      if (!std::ifstream(value, std::ios::binary).good())
        throw std::invalid_argument("--ca-file: cannot read \"" + value + "\"");
      options.caFile = value;
    } else if (option == "--site") options.site = value;
    else if (option == "--xml") options.xmlFile = value;
    else if (option == "--lang") {
      // The rule is strict: "de" passes, while "DE" and "de_DE" are refused. Only
      // languageFromLocale() shortens and lowers its input.
      if (!isLanguageCode(value)) throw std::invalid_argument("--lang: not a language code: \"" + value + "\"");
      options.language = value;
    } else if (option == "--seed") options.seed = toInt(option, value, -2147483647 - 1, 2147483647);
    else if (option == "--sfx") options.sfx = toInt(option, value, 0, 1);
    else if (option == "--cookie") options.cookie = value;
    else if (option == "--authorization") options.authorization = value;
    else if (option == "--events") options.eventsFile = value;
    else if (option == "--script") options.scriptFile = value;
    else if (option == "--replay") options.replayFile = value;
    else if (option == "--replay-best") options.replayBest = toInt(option, value, 1, 1000);
    else if (option == "--scores") {
      // rfind with position 0 can match only at the start, so this is a test for the prefix. The
      // prefix must be in lower case, and nothing behind it is checked here.
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
        throw std::invalid_argument("--scores: expected http(s)://host[:port][/path], got \"" + value + "\"");
      options.scoresUrl = value;
    } else if (option == "--quit-after") options.quitAfterSeconds = toPositive(option, value);
    else if (option == "--time-scale") options.timeScale = toPositive(option, value);
    else if (option == "--max-fps") options.maxFps = toInt(option, value, 0, 1000);
    else if (option == "--publisher-key") {
      // A test of form only: the text is stored as typed, in upper or lower case.
      if (!isPublisherKey(value)) throw std::invalid_argument("--publisher-key: expected 64 hex digits");
      options.publisherKey = value;
    } else {
      // Reached by an unknown option that has another argument behind it; one in last place was
      // caught above.
      throw std::invalid_argument(option + ": unknown option");
    }
  }
  return options;
}

// The text is one string joined from adjacent literals, so each line needs its own \n. Defaults
// such as 736 x 584 are written out by hand here: a change to a default in HostOptions or to an
// option in parse() has to be repeated in this text.
std::string HostOptions::usage() {
  return "Usage: brinzel [options]\n"
         "Runs the game in a window, serving its site locally unless --server is given.\n"
         "When a game ends the next one starts on the title screen; the program ends when\n"
         "the player quits from the menu bar or closes the window.\n"
         "\n"
         "  --width N, --height N   window and drawing size (default 736 x 584)\n"
         "  --server URL            use this game server instead of the embedded one:\n"
         "                          http://host[:port][/base/path/], https://..., or a bare\n"
         "                          host name (plain http); the game's files are below it\n"
         "  --ca-file FILE          also trust the certificate authorities in this PEM file\n"
         "                          for https (as KESTRUNE_CA_FILE does)\n"
         "  --site DIR              folder the embedded server serves (default: the site\n"
         "                          beside the program, <exe dir>/../site, or when installed\n"
         "                          <prefix>/share/brinzel/site)\n"
         "  --xml FILE              the game's XML document (strings and game data)\n"
         "  --lang CODE             language of the site's document when no --xml is given\n"
         "                          (default: from LANG, else en)\n"
         "  --seed N                random seed, written into the document's gamedata element\n"
         "                          (default: a fresh one for every game, from the system's\n"
         "                          random source; the event log records it)\n"
         "  --sfx 0|1               sound off or on at start, written there too (default: as\n"
         "                          the player last switched it, else on)\n"
         "  --full-screen, --window start in full screen or in a window (default: as the\n"
         "                          player last chose, else in a window)\n"
         "  --patterns, --no-patterns  give each eel colour a pattern of its own, for players\n"
         "                          who tell colours apart poorly, or not (default: as the\n"
         "                          player last chose with the P key, else not)\n"
         "  --one-game              stop when the game ends instead of starting another one\n"
         "  --cookie TEXT           Cookie header the game sends to the server\n"
         "  --authorization TEXT    Authorization header the game sends to the server\n"
         "  --events FILE           write the event log (JSON lines) here instead of stdout\n"
         "  --script FILE           play scripted input: one command a line, each at a time\n"
         "                          mark (1500ms, 45t, +250ms after the previous one) or once\n"
         "                          an event was seen (gameStart, playData#3+2t) or a scene\n"
         "                          the host logs (title, titleButtons, page1, page2, level1\n"
         "                          to level5, intermission, gameOver, downloadFailed:\n"
         "                          page2+2t, intermission#3+90t); actions:\n"
         "                          move X Y, press|release|click left|right, key press|release\n"
         "                          NAME, pad attach|detach, pad press|release BUTTON, pad stick\n"
         "                          X Y (a virtual game pad), screenshot FILE,\n"
         "                          pause DURATION, quit, close (the window); repeat N ... end\n"
         "                          repeats lines; \"when EVENT quiet DURATION ACTION\" acts\n"
         "                          each time the event or scene has stopped coming for that\n"
         "                          long; # comments. Times are game time, the game's ticks (so\n"
         "                          they follow --time-scale and a game that falls behind),\n"
         "                          from its first tick; \"+\" counts from when the game took\n"
         "                          the previous command. Pointer positions are window\n"
         "                          pixels; {n} in a screenshot's name numbers the shots\n"
         "  --replay FILE           watch a recorded game (an event log as --events writes\n"
         "                          it): it starts from the recording's seed (--seed\n"
         "                          overrides), the screens between the levels are clicked\n"
         "                          through by themselves, the recorded input plays each\n"
         "                          level tick for tick and an arrow shows the recorded\n"
         "                          pointer; a click of the player ends it. Works with\n"
         "                          --time-scale\n"
         "  --scores URL            send every finished game to the score server at URL;\n"
         "                          unsent games wait in $XDG_DATA_HOME/brinzel/outbox\n"
         "  --hall-of-fame          print your best verified games and stop\n"
         "  --replay-best N         watch the Nth best game of the hall of fame\n"
         "  --quit-after SECONDS    stop the game after this long\n"
         "  --time-scale N          run the game's clocks N times as fast (also\n"
         "                          KESTRUNE_TIME_SCALE)\n"
         "  --max-fps N             at most N frames a second where the display does not\n"
         "                          pace them itself (offscreen, a virtual X server; default\n"
         "                          60, 0: as many as the machine draws)\n"
         "  --publisher-key HEX     the sound library's trusted publisher key (64 hex digits;\n"
         "                          default: KESTRUNE_SOUND_PUBLISHER_KEY, else the site's key)\n"
         "  --help                  show this text\n"
         "  --version               show the version\n"
         "\n"
         "Playing: the mouse steers the submarine, the left button fires torpedoes, the\n"
         "right button fires the power-up you collected. Escape leaves full screen.\n"
         "\n"
         "Environment:\n"
         "  XDG_CACHE_HOME            the downloaded packs and sound library are kept in\n"
         "                            $XDG_CACHE_HOME/Ombrel/kestrune (default ~/.cache)\n"
         "  SDL_VIDEODRIVER=offscreen run without a display (tests, screenshots)\n"
         "  KESTRUNE_NONINTERACTIVE=1 print error messages instead of showing boxes\n"
         "  XDG_CONFIG_HOME           the sound switch and screen mode are remembered in\n"
         "                            $XDG_CONFIG_HOME/brinzel/choices (default ~/.config)\n"
         "\n"
         "Exit status: 0 on a clean stop, 1 on bad options, without a display, or when the\n"
         "game could not be loaded or created or stopped after a failure, 2 when it\n"
         "reported a failure while being created.\n";
}

// Two or three letters from a to z, so "en" and "deu" pass. The letters are compared directly
// instead of with islower(), which makes the answer independent of the C locale.
bool isLanguageCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 3) return false;
  for (char c : code) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

// Reads up to the first separator and lowers the letters, then leaves the decision to
// isLanguageCode(). "pt_BR.UTF-8" gives "pt". The locale "C" gives "c", which is too short, and
// "POSIX" gives five letters, so both end as an empty string and the caller has to choose a
// language itself.
std::string languageFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    // tolower() is defined only for the values of unsigned char and EOF; a plain char above 0x7F
    // could be negative, hence the cast.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return isLanguageCode(code) ? code : std::string();
}

// The length is checked first, so an empty text is no key. Digits may be in either case.
bool isPublisherKey(const std::string& hex) {
  if (hex.size() != 64) return false;
  for (char c : hex) {
    // The cast is needed for the same reason as with tolower() above.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace brinzel::host
