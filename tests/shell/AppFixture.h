/*
 * Builds a kestrune::App whose host, Direct3D, sound and screens are test doubles. A test calls
 * make, and the factories in the options give the app its device, its sound library and screens
 * that write to one shared log. The app gets raw pointers to host and settings, and the factories
 * and screens refer back to the fixture, so the app must be destroyed before the fixture is. The
 * host's lists and the log each have a mutex.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuietSound.h"
#include "common/KestruneException.h"
#include "system/BstrConversions.h"
#include "kestrune/HostInterface.h"
#include "kestrune/platform/RecordingDevice.h"
#include "screens/State.h"
#include "shell/App.h"
#include "support/RecordingDirect3D.h"

// Records what the game tells its host; calls arrive on either thread.
struct FakeHost : kestrune::GameHost {
  struct Report {
    int code;
    std::string text;
    bool operator==(const Report&) const = default;
  };
  std::mutex lock;
  std::vector<Report> errors;
  std::vector<std::string> events;
  kestrune::ServerAccess record;

  void reportError(int code, const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock);
    errors.push_back({code, text});
  }
  kestrune::ServerAccess* getServerAccess() override { return &record; }
  void sendEvent(const char* name, const std::string& payload) override {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(std::string(name) + ":" + payload);
  }
  // Returns a copy made under the lock, so a test can compare it while the game may still be
  // reporting. Code that reads events directly has to take the lock itself.
  std::vector<Report> reports() {
    std::lock_guard<std::mutex> guard(lock);
    return errors;
  }
};

// A screen that writes every call it receives into a shared log.
struct LoggingState : brinzel::State {
  struct Log {
    std::mutex lock;
    std::vector<std::string> lines;
    void add(const std::string& line) {
      std::lock_guard<std::mutex> guard(lock);
      lines.push_back(line);
    }
    // Swapping empties the log, so each call returns only the lines added since the one before.
    std::vector<std::string> take() {
      std::lock_guard<std::mutex> guard(lock);
      std::vector<std::string> out;
      out.swap(lines);
      return out;
    }
  };
  Log& log;
  bool failLoad = false;

  LoggingState(kestrune::IGame* app, int index, Log& log) : State(app, index), log(log) {}
  // The index prefix tells the screens apart in the shared log: screen 2 entering gives "2 enter".
  void say(const std::string& what) { log.add(std::to_string(index) + " " + what); }

  void enter() override {
    active = true;
    say("enter");
  }
  void downloadFinished() override {
    say("finished");
    // Thrown after the line is logged, so a failing load still shows up as "finished".
    if (failLoad) throw kestrune::KestruneException("StateTitle", 7, "no pack");
  }
  // std::to_string prints six decimals, so 0.5 is logged as "progress 0.500000".
  void downloadProgress(float fraction) override { say("progress " + std::to_string(fraction)); }
  void leave() override { say("leave"); }
  std::string downloadError() override { return "screen" + std::to_string(index) + ".zip"; }
  void buttonDown(int button) override { say("down " + std::to_string(button)); }
  void buttonUp(int button) override { say("up " + std::to_string(button)); }
  void setPointer(int x, int y) override { say("pointer " + std::to_string(x) + "," + std::to_string(y)); }
};

// The game as it runs, on a recording device and a sound library that needs
// no server.
struct AppFixture : ::testing::Test {
  FakeHost host;
  LoggingState::Log log;
  kestrune::LaunchSettings settings;
  QuietSound::Calls sound;
  // The game thread's device, once its set-up has opened the viewport.
  platform::RecordingDevice* device = nullptr;

  AppFixture() {
    setenv("KESTRUNE_NONINTERACTIVE", "1", 1);
    // The final 0 keeps a video driver already set in the environment; the other two variables are
    // overwritten.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The real set-up caches downloads; keep them out of the user's folders.
    static const std::string cache = [] {
      // mkdtemp fills in the X's in place, so this must be a writable array. The static makes one
      // folder serve every fixture in the process.
      char pattern[] = "/tmp/brinzel_shell_cache_XXXXXX";
      return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    }();
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    settings.width = 736;
    settings.height = 584;
  }

  // Returned by value, so a test can replace a factory before passing the result to make.
  kestrune::AppOptions options(bool thread) {
    kestrune::AppOptions o;
    o.startThread = thread;
    o.direct3D = [this] {
      auto direct3D = std::make_unique<testsupport::RecordingDirect3D>();
      direct3D->last = &device;
      return direct3D;
    };
    o.sound = [this] { return std::make_unique<QuietSound>(sound); };
    o.makeState = [this](kestrune::IGame* app, int index) { return std::make_unique<LoggingState>(app, index, log); };
    return o;
  }

  std::unique_ptr<kestrune::App> make(kestrune::AppOptions o) {
    return std::make_unique<kestrune::App>(&host, nullptr, &settings, std::move(o));
  }
  std::unique_ptr<kestrune::App> make(bool thread) { return make(options(thread)); }
};
