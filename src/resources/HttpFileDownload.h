#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"
#include "resources/CachedCopy.h"
#include "resources/DownloadLimits.h"
#include "resources/DownloadServices.h"
#include "resources/PlatformDownloadServices.h"
#include "kestrune/platform/Url.h"
#include "system/Runnable.h"

namespace platform {
class HttpConnection;
}

namespace kestrune {

// Fetches one file from the game server into localPath, skipping the
// transfer when the local copy is current, and reports to notifyWindow with
// message 0x439: wParam = notifyCode, lParam = percent 0-99, 100 done,
// 101 failed (errorText() says why). Runs on a thread of its own.
//
// A copy that matches its integrity record makes the request conditional
// (If-Modified-Since, If-None-Match), so an unchanged file costs a 304 and no
// body. When the server cannot be reached or answers with an error and that
// copy is there, the job reports done and tells the host it plays from the
// cache (notice()).
class HttpFileDownload : public Runnable {
public:
  static constexpr int notifyDone = 100;
  static constexpr int notifyFailed = 101;

  // access: the host's ServerAccess record (anything with cookie,
  // authorization and serverUrl strings, and maybe a caFile); they are
  // copied here. Reports go through window messages.
  template <typename Access>
  HttpFileDownload(platform::HWND notifyWindow, std::string localPath, std::string serverPath, const Access* access,
                   int notifyCode)
      : HttpFileDownload(notifyWindow, std::move(localPath), std::move(serverPath), access->cookie,
                         access->authorization, access->serverUrl, notifyCode,
                         std::make_unique<PlatformDownloadServices>()) {
    if constexpr (requires { access->caFile; }) extraAuthorities = access->caFile;
  }
  // The same with chosen surroundings (tests); services must not be null.
  HttpFileDownload(platform::HWND notifyWindow, std::string localPath, std::string serverPath, std::string cookie,
                   std::string authorization, std::string serverUrl, int notifyCode,
                   std::unique_ptr<DownloadServices> services);
  ~HttpFileDownload() override;

  void run() override;  // never throws
  const std::string& errorText() const { return error; }
  // "playing from the cache: <reason>" when the job fell back to the
  // cached copy, else empty.
  const std::string& notice() const { return cacheNotice; }
  bool wasInterrupted() const { return interrupted; }

  // Pauses before the second and third attempt, and the connection time-out.
  int retryPauseMs[2] = {5000, 10000};
  int timeoutMs = 10000;
  // The most this file may weigh (DownloadLimits).
  long long maxBytes = DownloadLimits::pack;
  // Run on a downloaded file before it may replace the cached copy: empty
  // when it is good, else what is wrong. Unset: every complete body is good.
  std::function<std::string(const std::string& path)> check;
  // A PEM file of further certificate authorities for https (the host's
  // record); empty: the user's, if any (HttpConnection::caFileSetting).
  std::string extraAuthorities;

private:
  struct Result {
    int status = 0;
  };
  void refresh(const platform::Url& base);
  Result request(const platform::Url& where, int redirects);
  void sendWithRetries(platform::HttpConnection& connection, const platform::Url& where);
  void receiveBody(platform::HttpConnection& connection, const platform::Url& where);
  [[noreturn]] void throwInterrupted();

  platform::HWND notifyWindow;
  bool interrupted = false;
  std::string localPath;
  std::string serverPath;
  std::string error;
  int notifyCode;
  std::string cookie;
  std::string authorization;
  std::string serverUrl;
  std::string hostText;  // the server as named in error texts
  platform::Url origin;  // the server named: only it gets the credentials
  CachedCopy cached;     // as it was when the job began
  std::string cacheNotice;
  std::unique_ptr<DownloadServices> services;
};

}  // namespace kestrune
