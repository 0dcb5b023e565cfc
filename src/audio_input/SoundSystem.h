#pragma once

#include <memory>
#include <string>

#include "audio_input/BoundSoundLibrary.h"
#include "kestrune/HostInterface.h"
#include "kestrune/platform/Api.h"
#include "system/WindowProcHandler.h"

namespace kestrune {

class HttpFileDownload;
class Parcel;
class SoundSystemHost;

// Fetches the sound library from the game server into the cache's dll
// folder, checks its signature, loads and starts it, and tells the host
// whether sound is available. One per process; every call into the library
// is harmless before it is loaded.
class SoundSystem : public WindowProcHandler {
public:
  static constexpr platform::UINT downloadMessage = 0x439;
  static constexpr int notifyCode = 1;
  static constexpr platform::LPARAM downloadDone = 100;  // above: failed, below: progress
  static constexpr const char* serverFile = "/games/kestrune/bass.dll";
  static constexpr const char* helperClass = "kestrune-sfxhelper";
  // The trusted publisher's Ed25519 public key, 64 hex digits.
  // The record's (ServerAccess::soundPublisherKey), else this variable's.
  static constexpr const char* publisherKeySetting = soundPublisherKeyVariable;

  static SoundSystem& instance();
  static bool exists();
  static void destroy();

  ~SoundSystem() override;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Creates the helper window inside parent and starts the download.
  void init(platform::HWND parent, const ServerAccess& access, SoundSystemHost* host);
  platform::LRESULT handleMessage(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam) override;

  SoundApi& api() { return library; }
  bool isInitialised() const { return initialised; }
  bool isLoaded() const { return library.loaded(); }
  const std::string& libraryPath() const { return path; }
  // Mixes the next tick once the library runs.
  void update();
  void setSampleVolume(int volume);
  void setParcel(Parcel* streamSource) { parcel = streamSource; }

  // Pauses between download attempts (tests shorten them).
  int downloadRetryPauseMs[2] = {5000, 10000};

private:
  SoundSystem() = default;
  static platform::LRESULT forward(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                   platform::LPARAM lParam);
  std::string startLibrary();
  void startDownload();
  bool loadVerified(const std::string& publisherKey);
  // The key the library must be signed with: the host's record's, else the user's.
  std::string publisherKey() const;

  BoundSoundLibrary library;
  SoundSystemHost* host = nullptr;  // not owned
  std::unique_ptr<HttpFileDownload> download;
  std::unique_ptr<platform::OsThread> downloadThread;
  platform::HWND helperWindow = nullptr;
  Parcel* parcel = nullptr;  // not owned
  std::string path;
  bool initialised = false;
  bool silent = false;  // started on the silent device: no output device
  bool windowCreated = false;
  bool closing = false;
  bool unverified = false;      // the last load failed the signature check
  bool refetched = false;       // the cached copy was dropped once this start
  bool refetchPending = false;  // and is fetched again at the next update
  ServerAccess serverAccess;
};

}  // namespace kestrune
