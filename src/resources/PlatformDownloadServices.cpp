#include "resources/PlatformDownloadServices.h"

#include "kestrune/HostInterface.h"

namespace kestrune {

void PlatformDownloadServices::notify(platform::HWND window, int code, int value) {
  platform::sendMessage(window, notifyMessage, static_cast<platform::WPARAM>(code),
                        static_cast<platform::LPARAM>(value));
}

void PlatformDownloadServices::sleepMs(int ms) {
  // The pause between attempts gives way to a quit: the owner waits 5 s at
  // most before it gives up on the thread.
  for (int left = ms; left > 0 && !quitPending(); left -= 50) platform::sleepMs(left < 50 ? left : 50);
}

void PlatformDownloadServices::notice(platform::HWND window, const std::string& text) {
  // Sent, so the text lives until every window on the way has read it.
  if (window != nullptr)
    platform::sendMessage(window, MSG_GAME_NOTICE, noticePlayingFromCache,
                          reinterpret_cast<platform::LPARAM>(text.c_str()));
}

std::uint32_t PlatformDownloadServices::nowMs() { return platform::tickCount(); }

bool PlatformDownloadServices::quitPending() {
  // Peeking first also gives this thread its queue, which quitRequested
  // needs to answer for it.
  platform::Message message;
  while (platform::peekMessage(message, true)) {
    if (message.message == platform::WM_QUIT) return true;
    platform::translateMessage(message);
    platform::dispatchMessage(message);
  }
  return platform::quitRequested(platform::currentThreadId());
}

}  // namespace kestrune
