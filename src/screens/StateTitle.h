#pragma once

#include <memory>
#include <string>

#include "common/IFloat.h"
#include "render/RepositoryListener.h"
#include "screens/State.h"

namespace kestrune {
class ClockSource;
class FrameSet;
class HttpFileDownload;
class Image;
class Text;
class Thread;
}  // namespace kestrune

namespace brinzel {

// What the title screen needs besides the application core: the cache
// folder, a way to make a download that reports to the game thread, and the
// performance counter. Tests hand in their own.
class TitleServices {
public:
  virtual ~TitleServices() = default;
  virtual std::string cacheFolder() = 0;
  // A job that fetches remotePath into localPath and reports with index;
  // null when there is nothing to run.
  virtual std::unique_ptr<kestrune::HttpFileDownload> makeDownload(const std::string& localPath,
                                                                   const std::string& remotePath, int index) = 0;
  virtual kestrune::ClockSource& clock() = 0;
};

// The first screen: fetches the title and game packs, prepares the shared
// in-game resources, reports the start to the host and offers play in the
// window or full screen.
class StateTitle : public State, public kestrune::RepositoryListener {
public:
  static constexpr int loadGroup = 12;
  // The download gauge under the status line: 28 pips 10 units apart.
  static constexpr int progressBarY = 342;
  static constexpr int progressPips = 28;
  static constexpr int pipSpacing = 10;
  static constexpr int menuTicks = 15;   // fade of the buttons, in and out
  static constexpr int autoStart = 300;  // ticks the buttons wait for a click

  explicit StateTitle(kestrune::IGame* app);
  StateTitle(kestrune::IGame* app, std::unique_ptr<TitleServices> services);
  ~StateTitle() override;

  void enter() override;
  void downloadFinished() override;
  void downloadProgress(float fraction) override;
  void leave() override;
  std::string downloadError() override;
  bool showsMenuBar() override { return menuShown; }
  void tick(int tickNumber) override;
  void render(int tickNumber, float fraction) override;
  void buttonUp(int button) override;
  void setPointer(int x, int y) override {
    pointerX = x;
    pointerY = y;
  }
  void onProgress(float) override {}

  const std::string& statusText() const { return message; }
  bool isMainReady() const { return mainReady; }
  bool isMenuShown() const { return menuShown; }
  bool isLeaving() const { return leaving; }
  float menuOpacity() const { return menuFade.value(); }
  const std::string& downloadPath() const { return localPath; }

private:
  void startDownload(const char* remotePath, std::unique_ptr<kestrune::HttpFileDownload>& job,
                     std::unique_ptr<kestrune::Thread>& thread);
  void stopDownloads();
  void prepare(int tickNumber);
  void drawButton(const kestrune::FrameSet* button, float x, bool hover, const std::string& label, float fade) const;
  void drawProgressBar() const;

  std::unique_ptr<TitleServices> services;
  std::string folder;

  bool hoverFullScreen = false;
  bool hoverWindowed = false;
  std::string message;
  kestrune::IFloat menuFade;
  int menuFadeEnd = -1;
  int autoStartTick = -1;
  bool leaving = false;
  bool clicked = false;
  bool mainReady = false;
  bool menuShown = false;
  float progress = 0.0f;
  kestrune::Image* titlePicture = nullptr;
  kestrune::FrameSet* fullScreenButton = nullptr;
  kestrune::FrameSet* windowedButton = nullptr;
  kestrune::FrameSet* progressTrough = nullptr;
  kestrune::FrameSet* progressPip = nullptr;
  float gauge = 0.0f;  // the game pack's last reported fraction
  kestrune::Text* smallFont = nullptr;
  kestrune::Text* largeFont = nullptr;
  std::string localPath;
  int prepareCountdown = -1;
  int revealTick = -1;
  int leaveTick = -1;
  bool gameDownloadStarted = false;
  bool refetched[2] = {false, false};  // title, game pack: fetched again after failing to open
  bool refetchPending = false;
  int pointerX = 0;
  int pointerY = 0;
  // Set from the start of leave (or destruction) until the next enter: the
  // joins keep serving sent messages, and a notice still in flight must not
  // rebuild what is being torn down.
  bool closing = false;
  // The threads run the downloads: declared last, they end first.
  std::unique_ptr<kestrune::HttpFileDownload> gameDownload;
  std::unique_ptr<kestrune::HttpFileDownload> titleDownload;
  std::unique_ptr<kestrune::Thread> gameThread;
  std::unique_ptr<kestrune::Thread> titleThread;
};

}  // namespace brinzel
