#include "audio_input/SoundSystem.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "kestrune/platform/SignedFile.h"
#include "resources/DownloadLimits.h"
#include "resources/GameDirectory.h"
#include "resources/HttpFileDownload.h"
#include "resources/IntegrityRecord.h"
#include "common/KestruneException.h"
#include "audio_input/SoundSystemHost.h"
#include "kestrune/KsndApi.h"

namespace kestrune {

namespace {
std::unique_ptr<SoundSystem> current;
constexpr std::uint32_t outputRate = 44100;
}  // namespace

SoundSystem& SoundSystem::instance() {
  if (!current) current.reset(new SoundSystem());
  return *current;
}

bool SoundSystem::exists() { return current != nullptr; }

void SoundSystem::destroy() { current.reset(); }

platform::LRESULT SoundSystem::forward(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                       platform::LPARAM lParam) {
  auto* handler = static_cast<WindowProcHandler*>(platform::getWindowUserData(window));
  if (handler != nullptr) return handler->handleMessage(window, message, wParam, lParam);
  return platform::defWindowProc(window, message, wParam, lParam);
}

void SoundSystem::init(platform::HWND parent, const ServerAccess& access, SoundSystemHost* soundHost) {
  host = soundHost;
  platform::WindowClass windowClass;
  windowClass.name = helperClass;
  windowClass.procedure = &SoundSystem::forward;
  windowClass.style = platform::CS_OWNDC;
  if (!platform::registerClass(windowClass)) throw KestruneException("SoundSystem", 241, "register class failed");
  helperWindow =
      platform::createWindow(helperClass, "kestrune-ss", platform::WS_CHILD, 0, 589855, 0, 589855, 0, parent);
  if (helperWindow == nullptr) {
    platform::unregisterClass(helperClass);
    throw KestruneException("SoundSystem", __LINE__, "create window failed",
                            static_cast<int>(platform::getLastError()));
  }
  // Our windows carry no creation parameter: the handler goes straight
  // into the user data that the forwarding procedure reads.
  platform::setWindowUserData(helperWindow, static_cast<WindowProcHandler*>(this));
  windowCreated = true;

  path = GameDirectory().dllDirectory() + GameDirectory::soundLibraryFile;
  serverAccess = access;
  startDownload();
}

void SoundSystem::startDownload() {
  if (downloadThread) {
    downloadThread->join(-1);
    downloadThread.reset();
  }
  download = std::make_unique<HttpFileDownload>(helperWindow, path, serverFile, &serverAccess, notifyCode);
  download->retryPauseMs[0] = downloadRetryPauseMs[0];
  download->retryPauseMs[1] = downloadRetryPauseMs[1];
  download->maxBytes = DownloadLimits::soundLibrary;
  // A library that does not verify never replaces the cached one.
  download->check = [publisher = publisherKey()](const std::string& file) {
    platform::SignedContent checked = platform::readSignedFile(file, publisher);
    return checked.ok ? std::string() : "signature check failed: " + checked.error;
  };
  HttpFileDownload* job = download.get();
  downloadThread = std::make_unique<platform::OsThread>([job] {
    try {
      job->run();
    } catch (...) {
      // The job reports its own failures; nothing may leave the thread.
    }
  });
}

std::string SoundSystem::publisherKey() const {
  if (!serverAccess.soundPublisherKey.empty()) return serverAccess.soundPublisherKey;
  const char* key = std::getenv(publisherKeySetting);
  return key != nullptr ? key : "";
}

bool SoundSystem::loadVerified(const std::string& publisherKey) {
  platform::SignedContent checked = platform::readSignedFile(path, publisherKey);
  unverified = !checked.ok;
  if (!checked.ok) return false;
  // Load from a sealed copy of the checked bytes, never from the file
  // again: it could be swapped between the check and the load.
  std::string error;
  auto image = platform::SealedFile::create(checked.content, "bass.dll", error);
  if (!image) return false;
  auto opened = std::make_unique<platform::SharedLibrary>();
  if (!opened->open(image->path())) return false;
  library.attach(std::move(opened), std::move(image));
  return true;
}

std::string SoundSystem::startLibrary() {
  if (!loadVerified(publisherKey())) return "bass.dll: init failed";

  std::string error;
  const bool onDevice = library.init(ksnd::defaultDevice, outputRate, 0, helperWindow);
  if (onDevice || library.init(ksnd::silentDevice, outputRate, 0, helperWindow)) {
    initialised = true;
    silent = !onDevice;
  } else {
    error = "bass.dll: init failed";
  }
  // The game calls the update once per tick itself.
  library.setConfig(ksnd::optionUpdatePeriod, 0);
  if ((library.version() >> 16) != (ksnd::versionWord >> 16)) {
    error = "bass.dll: wrong version";
    // Another version's calls may mean other things: stop using it.
    if (initialised) library.free();
    initialised = false;
    library.detach();
  }
  return error;
}

platform::LRESULT SoundSystem::handleMessage(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                             platform::LPARAM lParam) {
  // The job's word for the host (it plays from the cache) goes up the way
  // the game's own notices go.
  if (message == MSG_GAME_NOTICE) {
    platform::HWND parent = platform::getParent(window);
    return parent != nullptr ? platform::sendMessage(parent, message, wParam, lParam) : 0;
  }
  if (message == downloadMessage && !closing && host != nullptr) {
    if (lParam == downloadDone) {
      std::string error = startLibrary();
      if (unverified && !refetched) {
        // A cached copy that no longer verifies is dropped and fetched once
        // more; the job still waits for this notice, so that starts next update.
        refetched = refetchPending = true;
        std::remove(path.c_str());
        IntegrityRecord::remove(path);
      } else {
        host->soundReady(SoundResult{!error.empty(), error, silent && error.empty()});
      }
    } else if (lParam > downloadDone) {
      host->soundReady(SoundResult{
          true, "bass.dll: download error: " + download->errorText() + " (" + std::to_string(lParam) + ")"});
    }
  }
  return platform::defWindowProc(window, message, wParam, lParam);
}

void SoundSystem::update() {
  if (refetchPending && !closing) {
    refetchPending = false;
    startDownload();
  }
  if (initialised) library.update();
}

void SoundSystem::setSampleVolume(int volume) {
  if (initialised) library.setConfig(ksnd::optionSampleVolume, static_cast<std::uint32_t>(volume));
}

SoundSystem::~SoundSystem() {
  // A notification served while we wait for the job must not start anything.
  closing = true;
  if (downloadThread) {
    // The job gives way to the quit request within a moment, whatever the
    // server does; it uses the job object, so it ends before that is freed.
    if (!downloadThread->finished()) platform::postQuit(downloadThread->id(), 0);
    downloadThread->join(-1);
    downloadThread.reset();
  }
  download.reset();
  if (initialised) library.free();
  library.detach();
  if (windowCreated) {
    platform::destroyWindow(helperWindow);
    platform::unregisterClass(helperClass);
  }
}

}  // namespace kestrune
