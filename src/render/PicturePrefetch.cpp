#include "render/PicturePrefetch.h"

#include "resources/Parcel.h"

namespace kestrune {

namespace {
thread_local PicturePrefetch* current = nullptr;
}

PicturePrefetch::PicturePrefetch(const Parcel& parcel, const std::vector<Wanted>& wanted, unsigned threads,
                                 std::size_t ahead)
    : ahead(ahead > 0 ? ahead : 1) {
  jobs.reserve(wanted.size());
  for (const Wanted& w : wanted) {
    const auto key = std::make_pair(w.name, w.format);
    if (index.count(key) != 0 || !parcel.contains(w.name)) continue;
    index.emplace(key, jobs.size());
    Job job;
    job.name = w.name;
    job.format = w.format;
    job.bytes = parcel.read(w.name);
    jobs.push_back(std::move(job));
  }
  if (jobs.empty()) return;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
}

PicturePrefetch::~PicturePrefetch() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void PicturePrefetch::work() {
  std::unique_lock lock(mutex);
  for (;;) {
    // Only a few ahead of the loads, so decoded pictures do not pile up.
    changed.wait(lock, [this] {
      while (next < jobs.size() && jobs[next].started) ++next;  // taken before any worker got to it
      return stopping || (next < jobs.size() && next < reached + ahead);
    });
    if (stopping) return;
    Job& job = jobs[next++];
    job.started = true;
    lock.unlock();
    platform::DecodedPicture picture;
    try {
      picture = platform::decodePicture(job.bytes.data(), static_cast<std::size_t>(job.bytes.size()), job.format);
    } catch (...) {
      picture = platform::DecodedPicture{};  // the load decodes it itself and reports what goes wrong
    }
    lock.lock();
    job.picture = std::move(picture);
    job.bytes = DataBuffer<unsigned char>();
    job.done = true;
    changed.notify_all();
  }
}

std::optional<platform::DecodedPicture> PicturePrefetch::take(const std::string& name, platform::D3DFORMAT format) {
  auto found = index.find(std::make_pair(name, format));
  if (found == index.end()) return std::nullopt;
  std::unique_lock lock(mutex);
  Job& job = jobs[found->second];
  if (job.taken) return std::nullopt;
  job.taken = true;
  if (found->second + 1 > reached) {
    reached = found->second + 1;
    changed.notify_all();
  }
  if (!job.started && workers.empty()) {
    job.started = true;  // no one to decode it: the load does
    return std::nullopt;
  }
  // A job up to here is inside the window now, so a worker gets to it.
  changed.wait(lock, [&job] { return job.done; });
  if (!job.picture.ok) return std::nullopt;
  return std::move(job.picture);
}

PicturePrefetch* PicturePrefetch::active() { return current; }

PicturePrefetch::Scope::Scope(PicturePrefetch& prefetch) : previous(current) { current = &prefetch; }
PicturePrefetch::Scope::~Scope() { current = previous; }

}  // namespace kestrune
