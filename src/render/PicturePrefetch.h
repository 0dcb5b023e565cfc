#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/DataBuffer.h"
#include "kestrune/platform/Picture.h"

namespace kestrune {

class Parcel;

// Decodes the pictures a batch of loads is about to read on worker threads,
// a few ahead of the loads, which take them in their own order on the
// game thread: the atlas is cut and packed exactly as before, only the
// decoding overlaps. A picture that is not here (or failed) is decoded by
// its load as it always was, with the same errors.
class PicturePrefetch {
public:
  struct Wanted {
    std::string name;
    platform::D3DFORMAT format;  // A8R8G8B8 (X8R8G8B8 is derived from it) or L8
  };

  // The pictures' bytes are read here, on the calling thread (the parcel is
  // not for several threads); threads 0 decodes nothing.
  PicturePrefetch(const Parcel& parcel, const std::vector<Wanted>& wanted, unsigned threads, std::size_t ahead);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // Waits for a worker to decode the picture; nothing if it was never
  // wanted, is taken already, did not decode or there are no workers.
  std::optional<platform::DecodedPicture> take(const std::string& name, platform::D3DFORMAT format);

  // The prefetch Bitmaps on this thread consult, for the life of a Scope.
  static PicturePrefetch* active();
  class Scope {
  public:
    explicit Scope(PicturePrefetch& prefetch);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    PicturePrefetch* previous;
  };

private:
  struct Job {
    std::string name;
    platform::D3DFORMAT format;
    DataBuffer<unsigned char> bytes;
    platform::DecodedPicture picture;
    bool started = false;
    bool done = false;
    bool taken = false;
  };
  void work();

  std::vector<Job> jobs;
  std::map<std::pair<std::string, platform::D3DFORMAT>, std::size_t> index;
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;     // the first job no worker has started
  std::size_t reached = 0;  // one past the furthest job taken
  std::size_t ahead;
  bool stopping = false;
  std::vector<std::thread> workers;
};

}  // namespace kestrune
