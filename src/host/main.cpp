// The brinzel host: loads the game library beside itself, gives it a parent
// window, launch settings and a callback object, serves the game's site, and
// plays one game after another until the player closes the window or quits
// from the menu bar, a signal or --quit-after.
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/DisplayLossReport.h"
#include "host/EventLog.h"
#include "host/FreshSeed.h"
#include "host/GameTimeline.h"
#include "host/HostGame.h"
#include "host/HostOptions.h"
#include "host/HostScript.h"
#include "host/LaunchDocument.h"
#include "host/MallocSettings.h"
#include "host/QuietAlsa.h"
#include "host/RememberedChoices.h"
#include "host/ReplayFile.h"
#include "host/ScoreKeeping.h"
#include "host/SiteServer.h"
#include "host/SoftwareRenderer.h"
#include "kestrune/HostInterface.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/GamePads.h"
#include "kestrune/platform/Picture.h"
#include "kestrune/platform/SdlWindow.h"

namespace {

using namespace brinzel::host;

std::atomic<bool> signalled{false};

void onSignal(int) { signalled = true; }

struct HostState {
  EventLog* log = nullptr;
  const RememberedChoices* memory = nullptr;
  Choices remembered;  // what the file keeps: only the player's own choices
  Choices next;        // what the next game gets: those, or the command line's
  HostGame* game = nullptr;
  GameTimeline timeline;
  bool stop = false;
  platform::WPARAM gameNumber = 0;  // the game in play, counted from 1
  bool gameQuit = false;            // it said "gameQuit"
  bool quitChosen = false;          // the player quit from its menu bar
  bool replaying = false;           // --replay: a recorded game plays back
  bool failed = false;              // its thread ended by a failure
  bool silent = false;              // it found no audio device
  bool toldSilent = false;
  bool toldUnsaved = false;
};

void remember(HostState& state) {
  if (state.memory->save(state.remembered) || state.toldUnsaved) return;
  state.toldUnsaved = true;
  state.log->host("cannot remember the choices in " + state.memory->path());
}

void noticed(HostState& state, platform::WPARAM notice, platform::LPARAM value) {
  switch (notice) {
    case kestrune::noticeSound:
      state.remembered.soundOn = state.next.soundOn = value != 0;
      state.log->host(value != 0 ? "sound switched on" : "sound switched off");
      remember(state);
      break;
    case kestrune::noticeFullScreen:
      state.remembered.fullScreen = state.next.fullScreen = value != 0;
      state.log->host(value != 0 ? "full screen" : "window");
      remember(state);
      break;
    case kestrune::noticePatterns:
      state.remembered.patterns = state.next.patterns = value != 0;
      state.log->host(value != 0 ? "eel patterns on" : "eel patterns off");
      remember(state);
      break;
    case kestrune::noticeQuit:
      state.quitChosen = true;
      state.log->host("quit from the menu bar");
      break;
    case kestrune::noticeReplayClicked:
      // Watching a replay, the player's click is the way out.
      if (!state.replaying) break;
      state.log->host("replay ended by a click");
      state.stop = true;
      break;
    case kestrune::noticeNoAudioDevice:
      state.silent = true;
      state.log->host("sound off: no audio device");
      if (!state.toldSilent) std::cerr << "brinzel: sound is off: no audio device was found\n";
      state.toldSilent = true;
      break;
    case kestrune::noticePlayingFromCache:
      if (value == 0) break;
      state.log->host(reinterpret_cast<const char*>(value));
      std::cerr << "brinzel: " << reinterpret_cast<const char*>(value) << "\n";
      break;
    default: break;
  }
}

platform::LRESULT hostProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                platform::LPARAM lParam) {
  auto* state = static_cast<HostState*>(platform::getWindowUserData(window));
  if (state != nullptr) {
    if (message == platform::WM_CLOSE) {
      state->log->host("window closed");
      state->stop = true;
      return 0;
    }
    if (message == kestrune::MSG_SOUND_READY) {
      if (!state->silent) state->log->host("sound ready");
      return 0;
    }
    if (message == kestrune::MSG_GAME_NOTICE) {
      noticed(*state, wParam, lParam);
      return 0;
    }
    if (message == MSG_HOST_QUIT) {
      if (wParam == state->gameNumber) state->gameQuit = true;
      return 0;
    }
    if (message == MSG_HOST_GAME_FAILED) {
      if (wParam == state->gameNumber) state->failed = true;
      return 0;
    }
    if (state->game != nullptr && state->game->follow(message, wParam, lParam, state->timeline)) return 0;
  }
  return platform::defWindowProc(window, message, wParam, lParam);
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

platform::BSTR toBstr(const std::string& utf8) {
  // Plain UTF-8 to UTF-16; the documents we pass are ours or the user's.
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t code = 0xFFFD;
    std::size_t length = 1;
    if (c < 0x80) code = c;
    else if ((c >> 5) == 0x6 && i + 1 < utf8.size()) code = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F), length = 2;
    else if ((c >> 4) == 0xE && i + 2 < utf8.size())
      code = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F), length = 3;
    else if ((c >> 3) == 0x1E && i + 3 < utf8.size())
      code = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3F) << 12) | ((utf8[i + 2] & 0x3F) << 6) | (utf8[i + 3] & 0x3F),
      length = 4;
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return platform::sysAllocStringLen(out.data(), static_cast<std::uint32_t>(out.size()));
}

// The sound library is only trusted with a publisher key: the caller's, else
// the user's in the environment (the game reads it there: empty here), else
// the site's.
std::string choosePublisherKey(const HostOptions& options, const std::string& siteDir) {
  if (!options.publisherKey.empty()) return options.publisherKey;
  const char* existing = std::getenv(kestrune::soundPublisherKeyVariable);
  if (existing != nullptr && *existing != '\0') return std::string();
  std::string key;
  if (!readFile(siteDir + "/games/kestrune/publisher.key", key)) return std::string();
  while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
  if (isPublisherKey(key)) return key;
  std::cerr << "brinzel: ignoring " << siteDir << "/games/kestrune/publisher.key: not 64 hex digits\n";
  return std::string();
}

// The document before the host's game data goes in.
std::string baseDocument(const HostOptions& options, const std::string& siteDir) {
  std::string xml;
  if (!options.xmlFile.empty()) {
    if (!readFile(options.xmlFile, xml)) throw std::runtime_error("cannot read --xml file " + options.xmlFile);
  } else {
    std::string language = options.language;
    if (language.empty()) {
      const char* locale = std::getenv("LANG");
      language = languageFromLocale(locale != nullptr ? locale : "");
    }
    if (language.empty()) language = "en";
    std::string path = siteDir + "/xml/brinzel_" + language + ".xml";
    if (!exists(path)) path = siteDir + "/xml/brinzel_en.xml";
    if (exists(path) && !readFile(path, xml)) throw std::runtime_error("cannot read " + path);
  }
  return xml;
}

// No display and no headless driver asked for: the game would run where
// nobody sees it. The player reads one line of ours and nothing else.
bool displayAvailable(EventLog& log) {
  std::string why;
  const std::string driver = platform::probeVideoDriver(why);
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool headlessAsked = asked != nullptr && *asked != '\0';
  if (!driver.empty() && (headlessAsked || (driver != "offscreen" && driver != "dummy"))) return true;
  if (why.empty()) why = "only the " + driver + " driver started";
  std::cerr << "brinzel: no display could be opened (" << why << "); SDL_VIDEODRIVER=offscreen runs without one\n";
  log.host("no display: " + why);
  return false;
}

// The window's title and icon on the desktop: the site's icon in the build
// tree, the installed icon otherwise.
void showIdentity(const std::string& siteDir, const std::string& exeDir) {
  std::string png;
  if (!readFile(siteDir + "/icon/brinzel.png", png)) {
    readFile(exeDir + "/../share/icons/hicolor/256x256/apps/brinzel.png", png);
  }
  platform::DecodedPicture icon;
  if (!png.empty()) icon = platform::decodePicture(png.data(), png.size(), platform::D3DFMT_A8R8G8B8);
  if (!icon.ok) icon = {};
  platform::setViewportIdentity("Brinzel", icon.pixels, static_cast<int>(icon.width), static_cast<int>(icon.height));
}

// Takes every message waiting for the host's thread.
void pumpHost(HostState& state) {
  platform::Message message;
  while (platform::peekMessage(message, true)) {
    if (message.message == platform::WM_QUIT) state.stop = true;
    platform::dispatchMessage(message);
  }
}

// Carries out a script's commands: mouse messages go to the game's window in
// its pixels, as its pump would post them; screenshots are the device's next
// presented frame. Each is handed over with a blocking send and then the
// host's queue is emptied: the tick messages the game posted before it took
// the command are in by then, so the script's clock says when it landed, and
// the next command cannot reach the game in the same pass.
class ScriptTarget : public HostScript::Target {
public:
  using GetWindow = platform::HWND (*)();
  ScriptTarget(GetWindow window, HostState& state) : window(window), state(state) {}

  void move(int x, int y) override {
    px = x;
    py = y;
    deliver(platform::WM_MOUSEMOVE, held(), platform::makeLParam(x, y));
  }
  void button(int which, bool down) override {
    static constexpr platform::UINT messages[2][2] = {{platform::WM_LBUTTONUP, platform::WM_LBUTTONDOWN},
                                                      {platform::WM_RBUTTONUP, platform::WM_RBUTTONDOWN}};
    buttons[which] = down;
    deliver(messages[which][down ? 1 : 0], held(), platform::makeLParam(px, py));
  }
  void screenshot(const std::string& pattern) override {
    // "{n}" numbers the shots of a repeated line: 001, 002, ...
    std::string path = pattern;
    const std::size_t at = path.find("{n}");
    if (at != std::string::npos) {
      char number[16];
      std::snprintf(number, sizeof number, "%03d", ++shots);
      path.replace(at, 3, number);
    }
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    const bool asked = platform::requestFrameCapture(window(), path);
    state.log->host((asked ? "screenshot " : "screenshot refused (no device) ") + path);
    // Once the game's pump took this, the frame it draws next is the shot:
    // input that follows comes to it after that frame.
    if (asked) deliver(platform::WM_NULL, 0, 0);
  }
  void close() override {
    const bool asked = platform::requestWindowClose(window());
    state.log->host(asked ? "script close" : "script close refused (no window)");
  }
  void quit() override {
    state.log->host("script quit");
    state.stop = true;
  }
  // Keys go where the game's event pump puts them; the virtual pad is seen
  // by that pump as a pad plugged in.
  void key(int code, bool down) override {
    platform::pushKeyEvent(window(), platform::KeyEvent{code, down, platform::tickCount()});
  }
  void padPlugged(bool in) override {
    const bool done = in ? platform::attachVirtualPad() : platform::detachVirtualPad();
    state.log->host(std::string(in ? "virtual pad attached" : "virtual pad detached") + (done ? "" : " (refused)"));
  }
  void padButton(int button, bool down) override { platform::setVirtualPadButton(button, down); }
  void padStick(int x, int y) override {
    platform::setVirtualPadAxis(platform::PAD_AXIS_LEFT_X, x);
    platform::setVirtualPadAxis(platform::PAD_AXIS_LEFT_Y, y);
  }

private:
  platform::WPARAM held() const {
    return (buttons[0] ? platform::MK_LBUTTON : 0) | (buttons[1] ? platform::MK_RBUTTON : 0);
  }
  void deliver(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    if (state.stop) return;
    platform::sendMessage(window(), message, wParam, lParam);
    pumpHost(state);
  }
  GetWindow window;
  HostState& state;
  bool buttons[2] = {false, false};
  int px = 0;
  int py = 0;
  int shots = 0;
};

std::optional<HostScript> loadScript(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read --script file " + path);
  return HostScript::parse(in, path);
}

// The game library and the site sit beside the program in the build tree,
// and under lib/brinzel and share/brinzel once installed.
std::string findGameLibrary(const std::string& exeDir) {
  const std::string beside = exeDir + "/libbrinzel.so";
  const std::string installed = exeDir + "/../lib/brinzel/libbrinzel.so";
  return !exists(beside) && exists(installed) ? installed : beside;
}

std::string findSite(const std::string& exeDir) {
  const std::string beside = exeDir + "/../site";
  const std::string installed = exeDir + "/../share/brinzel/site";
  return !std::filesystem::is_directory(beside) && std::filesystem::is_directory(installed) ? installed : beside;
}

// The game library's entry points.
struct GameEntry {
  using Create = kestrune::KestruneApp* (*)(kestrune::GameHost*, platform::HWND, const kestrune::LaunchSettings*);
  using Call = void (*)();
  Create create = nullptr;
  Call start = nullptr;
  Call destroy = nullptr;
  ScriptTarget::GetWindow gameWindow = nullptr;

  // False, told on stderr, when the library cannot be loaded or lacks one.
  bool load(platform::SharedLibrary& library, const std::string& path) {
    if (!library.open(path)) {
      std::cerr << "brinzel: cannot load the game: " << library.lastError() << "\n";
      return false;
    }
    create = reinterpret_cast<Create>(library.symbol("GAME_Create"));
    start = reinterpret_cast<Call>(library.symbol("GAME_StartGame"));
    destroy = reinterpret_cast<Call>(library.symbol("GAME_Destroy"));
    gameWindow = reinterpret_cast<ScriptTarget::GetWindow>(library.symbol("GAME_GetWindow"));
    if (create == nullptr || start == nullptr || destroy == nullptr || gameWindow == nullptr) {
      std::cerr << "brinzel: the game library lacks its entry points\n";
      return false;
    }
    return true;
  }
};

// The server the game talks to: --server, else the site folder served here,
// else none. Empty optional: the chosen site folder cannot be served.
std::optional<std::string> chooseServer(const HostOptions& options, const std::string& siteDir, SiteServer& site,
                                        EventLog& log) {
  if (!options.server.empty()) return options.server;
  if (site.start()) {
    log.host("serving " + siteDir + " at " + site.address());
    return site.address();
  }
  if (!options.site.empty()) {
    std::cerr << "brinzel: cannot serve the site folder " << siteDir << "\n";
    return std::nullopt;
  }
  // A build without its content still runs; the game reports the
  // downloads it cannot make.
  std::cerr << "brinzel: no site folder at " << siteDir << "; the game has no server\n";
  log.host("no site folder at " + siteDir);
  return std::string();
}

// The choices the first game starts with: the remembered ones, and what the
// command line says over them.
void chooseFirstGame(HostState& state, const RememberedChoices& memory, const HostOptions& options, bool replaying) {
  state.memory = &memory;
  state.remembered = memory.load();
  state.next = state.remembered;
  state.replaying = replaying;
  if (options.sfx) state.next.soundOn = *options.sfx == 1;
  if (options.fullScreen) state.next.fullScreen = options.fullScreen;
  if (options.patterns) state.next.patterns = options.patterns;
}

// Creates and starts each game in turn.
class GameLauncher {
public:
  struct Launch {
    const HostOptions& options;
    const GameEntry& entry;
    const std::string& xml;  // the document before the game data goes in
    const std::string& serverAddress;
    std::optional<int> seed;  // none: a fresh one for each game
    const std::optional<ReplayFile>& replay;
    platform::HWND window;  // the host's window, the game's parent
  };
  GameLauncher(Launch launch, HostState& state, HostGame& host, EventLog& log)
      : launch(launch), state(state), host(host), log(log) {}

  // Creates and starts the next game; its status when that fails, else 0.
  int next() {
    state.gameNumber += 1;
    host.setGameNumber(state.gameNumber);
    if (state.gameNumber > 1) {
      // What the last game posted goes first: its ticks belong to its time.
      pumpHost(state);
      if (state.stop) return 0;  // closed or signalled meanwhile: no new game
      // The new game counts its ticks from 0 again; the script's clock goes on.
      state.timeline.nextGame();
      // It starts by itself: the player may be busy elsewhere by now.
      platform::setViewportsTakeFocus(false);
    }
    state.gameQuit = state.quitChosen = state.failed = state.silent = false;
    if (const int status = create(); status != 0) return status;
    launch.entry.start();
    log.host("started");
    if (launch.replay) sendReplay(*launch.replay);
    return 0;
  }

  void destroy() {
    if (!created) return;
    launch.entry.destroy();
    created = false;
  }

private:
  int create() {
    std::optional<int> sfx;
    if (state.next.soundOn) sfx = *state.next.soundOn ? 1 : 0;
    kestrune::LaunchSettings settings;
    settings.width = launch.options.width;
    settings.height = launch.options.height;
    settings.serverAddress = toBstr(launch.serverAddress);
    // Each game's own seed and level data, for a score verifier.
    // Without --seed or a replay, every game gets a fresh one.
    const std::string document = applyGameData(launch.xml, launch.seed ? *launch.seed : FreshSeed().next(), sfx,
                                               state.next.fullScreen, state.next.patterns, launch.options.maxFps);
    log.host(gameDataLine(document));
    settings.xmlDocument = toBstr(document);
    kestrune::KestruneApp* game = launch.entry.create(&host, launch.window, &settings);
    platform::sysFreeString(settings.serverAddress);  // the game copied what it needs
    platform::sysFreeString(settings.xmlDocument);
    if (game == nullptr) {
      log.host("game not created");
      return 1;
    }
    created = true;
    return host.creationFailed() ? 2 : 0;
  }

  void sendReplay(const ReplayFile& replay) {
    // The game copies the ticks before the send returns.
    const platform::LRESULT taken = platform::sendMessage(launch.entry.gameWindow(), kestrune::MSG_REPLAY,
                                                          static_cast<platform::WPARAM>(replay.ticks.size()),
                                                          reinterpret_cast<platform::LPARAM>(replay.ticks.data()));
    log.host((taken != 0 ? "replay " : "replay refused ") + launch.options.replayFile + ": " +
             std::to_string(replay.ticks.size()) + " level ticks, seed " + std::to_string(replay.seed));
  }

  Launch launch;
  HostState& state;
  HostGame& host;
  EventLog& log;
  bool created = false;
};

// The host's own window, which the game's messages reach; null, told on
// stderr, when it cannot be made.
platform::HWND createHostWindow(HostState& state) {
  platform::WindowClass hostClass;
  hostClass.name = "brinzelHost";
  hostClass.procedure = &hostProcedure;
  platform::registerClass(hostClass);
  platform::HWND window = platform::createWindow("brinzelHost", "", 0, 0, 0, 0, 0, 0, nullptr);
  if (window == nullptr) {
    std::cerr << "brinzel: cannot create the host window\n";
    return nullptr;
  }
  platform::setWindowUserData(window, &state);
  return window;
}

// What the game may use of the server, and what it trusts from it beside
// the system's store.
kestrune::ServerAccess serverRecord(const HostOptions& options, const std::string& serverAddress,
                                    const std::string& publisherKey) {
  kestrune::ServerAccess access;
  access.cookie = options.cookie;
  access.authorization = options.authorization;
  access.serverUrl = serverAddress;
  access.caFile = options.caFile;
  access.soundPublisherKey = publisherKey;
  return access;
}

// Runs the games until the host stops: the script, signals, failures, the
// game's quit (a new game unless one was asked) and --quit-after. The
// status: 0, or that of a failure.
int runSession(const HostOptions& options, std::optional<HostScript>& script, bool replaying,
               ScriptTarget::GetWindow gameWindow, HostState& state, GameLauncher& games) {
  EventLog& log = *state.log;
  const bool oneGame = options.oneGame || replaying;
  const auto begin = std::chrono::steady_clock::now();
  const auto limit = std::chrono::duration<double>(options.quitAfterSeconds);
  ScriptTarget target(gameWindow, state);
  const HostScript::Clock gameTime = [&state] { return state.timeline.nowMs(); };
  const HostScript::Sightings seen = [&state](const std::string& name, int occurrence) {
    return state.timeline.seenAt(name, occurrence);
  };
  int status = 0;
  bool scriptEnded = false;
  while (!state.stop) {
    // A script wants its marks met closely; otherwise there is no hurry.
    platform::waitMessage(script && !scriptEnded ? 2 : 20);
    pumpHost(state);
    if (script && !scriptEnded && !state.stop) {
      script->run(gameTime, seen, target);
      if (script->finished() && !state.stop) {
        log.host("script done");
        scriptEnded = true;
      }
    }
    if (signalled) {
      log.host("signal");
      state.stop = true;
    }
    if (state.failed && !state.stop) {
      log.host("the game stopped after a failure");
      status = 1;
      state.stop = true;
    }
    if (state.gameQuit && !state.stop) {
      if (oneGame || state.quitChosen) {
        if (replaying) log.host("replay over");
        state.stop = true;
      } else {
        // The packs are cached by now, so the next title is up at once.
        log.host("new game");
        games.destroy();
        status = games.next();
        if (status != 0) state.stop = true;
      }
    }
    if (options.quitAfterSeconds > 0 && std::chrono::steady_clock::now() - begin >= limit) {
      std::ostringstream text;
      text << "quit after " << options.quitAfterSeconds << " s";
      log.host(text.str());
      state.stop = true;
    }
  }
  return status;
}

int runHost(const HostOptions& options) {
  // The clock is the platform library's, shared with the game.
  if (options.timeScale > 0) platform::setTimeScale(options.timeScale);
  const std::string exeDir = platform::executableDirectory();
  const std::string siteDir = options.site.empty() ? findSite(exeDir) : options.site;
  std::optional<HostScript> script = loadScript(options.scriptFile);
  std::optional<ReplayFile> replay;
  if (!options.replayFile.empty()) replay = ReplayFile::load(options.replayFile, options.seed);
  const std::string publisherKey = choosePublisherKey(options, siteDir);
  chooseSoftwareRendererThreads();

  EventLog log(options.eventsFile);
  if (!log.isOpen()) {
    std::cerr << "brinzel: cannot write the event log " << options.eventsFile << "\n";
    return 1;
  }
  // Finished games: verified into the hall of fame, sent with --scores.
  const ScoreKeeping keeping(options, log);
  const std::string xml = baseDocument(options, siteDir);
  // Before SDL probes the sound devices; a missing device is told once, below.
  quietAlsa();
  if (!displayAvailable(log)) return 1;
  const DisplayLossReport displayLoss(log);
  showIdentity(siteDir, exeDir);

  SiteServer site(siteDir);
  const std::optional<std::string> serverAddress = chooseServer(options, siteDir, site, log);
  if (!serverAddress) return 1;
  platform::SharedLibrary library;
  GameEntry entry;
  if (!entry.load(library, findGameLibrary(exeDir))) return 1;

  const RememberedChoices memory(RememberedChoices::defaultFolder());
  HostState state;
  state.log = &log;
  chooseFirstGame(state, memory, options, replay.has_value());
  platform::HWND window = createHostWindow(state);
  if (window == nullptr) return 1;
  HostGame host(log, serverRecord(options, *serverAddress, publisherKey));
  host.setWindow(window);
  state.game = &host;

  // A replay is one game; it starts from the recording's seed.
  const std::optional<int> seed = replay ? std::optional<int>(replay->seed) : options.seed;
  GameLauncher games({options, entry, xml, *serverAddress, seed, replay, window}, state, host, log);
  int status = games.next();
  if (status == 0) status = runSession(options, script, replay.has_value(), entry.gameWindow, state, games);
  games.destroy();
  log.host("stopped");
  platform::destroyWindow(window);
  platform::unregisterClass("brinzelHost");
  site.stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  MallocSettings::apply();
  HostOptions options;
  try {
    options = HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "brinzel: " << e.what() << "\n"
              << "Try 'brinzel --help'.\n";
    return 1;
  }
  if (options.help) {
    std::cout << HostOptions::usage();
    return 0;
  }
  if (options.version) {
    std::cout << "brinzel " << BRINZEL_VERSION << "\n";
    return 0;
  }
  if (options.hallOfFame) return ScoreKeeping::printHallOfFame();
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  try {
    if (options.replayBest > 0) options.replayFile = ScoreKeeping::bestGameFile(options.replayBest);
    return runHost(options);
  } catch (const std::exception& e) {
    std::cerr << "brinzel: " << e.what() << "\n";
    return 1;
  }
}
