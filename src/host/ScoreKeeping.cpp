/*
 * Turns the lines of the event log into kept games. A tap on the log passes each line to the
 * collector, whose callback queues a game's text; one worker thread takes the games in order,
 * records each in the hall of fame and submits it, as far as those two are set up. Recording and
 * submitting thus stay off the thread that logs. With neither set up, no tap or thread is made.
 */
#include "host/ScoreKeeping.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "host/EventLog.h"
#include "host/HallOfFame.h"
#include "host/HostOptions.h"
#include "host/ScoreSubmitter.h"

namespace brinzel::host {

namespace {

// Falls back to "player" when USER is unset, empty, over 24 bytes or holds a control character.
// The unsigned cast lets UTF-8 bytes pass: 0xC3 would be -61 as a signed char.
std::string playerName() {
  const char* user = std::getenv("USER");
  std::string name = user != nullptr ? user : "";
  bool plain = !name.empty() && name.size() <= 24;
  for (char c : name) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  return plain ? name : "player";
}

}  // namespace

ScoreKeeping::ScoreKeeping(const HostOptions& options, EventLog& log)
    : log(log), collector([this](std::string game) {
        {
          std::lock_guard<std::mutex> guard(lock);
          games.push_back(std::move(game));
        }
        ready.notify_one();
      }) {
  if (!options.scoresUrl.empty()) {
    submitter = std::make_unique<ScoreSubmitter>(options.scoresUrl, ScoreSubmitter::defaultOutbox(),
                                                 [this](const std::string& what) { this->log.host(what); });
    sendOutbox = true;
  }
  // Watching a recorded game is not playing one.
  if (options.replayFile.empty()) {
    try {
      hall = std::make_unique<HallOfFame>(HallOfFame::defaultPath());
    } catch (const std::exception& e) {
      log.host(std::string("hall of fame: ") + e.what());
    }
  }
  if (!hall && !submitter) return;
  // The tap runs under the log's lock: it only queues.
  log.setTap([this](const std::string& line) { collector.line(line); });
  worker = std::thread([this] { work(); });
}

ScoreKeeping::~ScoreKeeping() {
  // The order matters: the tap goes first, then the collector finishes while the worker can still
  // take games, and only then is stopping set, so a game queued by finish is handled before the
  // join.
  log.setTap({});
  collector.finish();
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  ready.notify_all();
  if (worker.joinable()) worker.join();
}

void ScoreKeeping::work() {
  if (sendOutbox) submitter->sendOutbox();
  while (true) {
    // The lock is held only to take a game: the tap needs it while under the log's lock, and the
    // steps below write to the log.
    std::string game;
    {
      std::unique_lock<std::mutex> guard(lock);
      ready.wait(guard, [this] { return stopping || !games.empty(); });
      // A game that ended is kept even when the host stops right after.
      if (games.empty()) return;
      game = std::move(games.front());
      games.pop_front();
    }
    if (hall) {
      try {
        log.host(hall->record(game, playerName()));
      } catch (const std::exception& e) {
        log.host(std::string("hall of fame: ") + e.what());
      }
    }
    if (submitter) submitter->submit(game);
  }
}

int ScoreKeeping::printHallOfFame() {
  try {
    HallOfFame hall(HallOfFame::defaultPath());
    std::cout << hall.table();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "brinzel: " << e.what() << "\n";
    return 1;
  }
}

std::string ScoreKeeping::bestGameFile(int rank) {
  HallOfFame hall(HallOfFame::defaultPath());
  const std::optional<std::string> game = hall.logAt(rank);
  if (!game) throw std::runtime_error("the hall of fame keeps no log for rank " + std::to_string(rank));
  // One fixed path, so each call replaces the previous copy.
  const std::string path = HallOfFame::defaultPath() + ".replay.jsonl";
  std::ofstream out(path, std::ios::binary);
  out << *game;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace brinzel::host
