#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/GameLogCollector.h"

namespace brinzel::host {

class EventLog;
class HallOfFame;
class ScoreSubmitter;
struct HostOptions;

// What happens to a finished game: it goes into the hall of fame (verified
// first) and, with --scores, to the score server. The work runs on a thread
// of its own so the game never waits for a disk or a network; what became
// of each game is written to the event log.
class ScoreKeeping {
public:
  // Throws std::invalid_argument for a bad --scores URL.
  ScoreKeeping(const HostOptions& options, EventLog& log);
  ~ScoreKeeping();
  ScoreKeeping(const ScoreKeeping&) = delete;
  ScoreKeeping& operator=(const ScoreKeeping&) = delete;

  // --hall-of-fame and --replay-best: what the host does instead of playing.
  // The table on standard output; the status to exit with.
  static int printHallOfFame();
  // Writes the log of the game at `rank` to a file for --replay; its path.
  // Throws std::runtime_error when there is none.
  static std::string bestGameFile(int rank);

private:
  void work();

  EventLog& log;
  std::unique_ptr<HallOfFame> hall;
  std::unique_ptr<ScoreSubmitter> submitter;
  GameLogCollector collector;
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::string> games;
  bool sendOutbox = false;
  bool stopping = false;
  std::thread worker;
};

}  // namespace brinzel::host
