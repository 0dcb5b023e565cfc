#include "replay/PlayLogReader.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <vector>

#include "replay/EventLogFormat.h"
#include "replay/JsonLine.h"

namespace brinzel::replay {

namespace {

// A pointer further out than this is no window's.
constexpr long long pointerLimit = 1 << 20;
// Longer than any log the game can write (a few thousand ticks a game).
constexpr std::size_t sampleLimit = 1 << 22;

bool integer(const std::string& text, long long& out) {
  if (text.empty() || text.size() > 19) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool PlayLogReader::fail(const std::string& reason) {
  failure = {number, reason};
  return false;
}

bool PlayLogReader::read(const std::string& text, RecordedGame& game) {
  std::istringstream in(text);
  return read(in, game);
}

bool PlayLogReader::read(std::istream& in, RecordedGame& game) {
  game = RecordedGame{};
  failure = {};
  number = 0;
  over = started = false;
  lastX = lastY = 0;
  std::string text;
  while (std::getline(in, text)) {
    ++number;
    if (!line(text, game)) return false;
  }
  if (in.bad()) {
    number = 0;
    return fail("cannot read the input");
  }
  number = 0;
  if (game.samples.empty() && !game.quit) return fail("no recorded play in the input");
  return true;
}

bool PlayLogReader::line(const std::string& text, RecordedGame& game) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return true;
  if (text[first] != '{') {
    std::string bare = text.substr(first);
    while (!bare.empty() && (bare.back() == '\r' || bare.back() == ' ' || bare.back() == '\t')) bare.pop_back();
    return playData(bare, game);
  }
  JsonLine json;
  std::string reason;
  if (!json.parse(text, reason)) return fail("not an event log line: " + reason);
  if (json.has(eventlog::hostKey)) {
    const std::string& what = json.get(eventlog::hostKey);
    if (what.rfind(eventlog::gameDataPrefix, 0) != 0) return true;
    if (started) return fail("the log holds more than one game");
    std::istringstream words(what.substr(sizeof eventlog::gameDataPrefix - 1));
    std::string word;
    while (words >> word) {
      if (word.rfind(eventlog::seedField, 0) != 0) continue;
      long long seed = 0;
      if (!integer(word.substr(sizeof eventlog::seedField - 1), seed) || seed < INT32_MIN || seed > INT32_MAX)
        return fail("the game data's randomseed is not an integer");
      game.seed = static_cast<int>(seed);
    }
    if (!game.seed) return fail("the game data line has no randomseed");
    return true;
  }
  if (!json.has(eventlog::eventKey)) return true;
  const std::string& name = json.get(eventlog::eventKey);
  if (!json.isString(eventlog::eventKey) || !json.isString(eventlog::payloadKey))
    return fail("an event without a text payload");
  const std::string& payload = json.get(eventlog::payloadKey);
  if (name == eventlog::gameStart) {
    if (started) return fail("the log holds more than one game");
    started = true;
    return true;
  }
  if (name == eventlog::playData) return playData(payload, game);
  if (name == eventlog::gameEnd) {
    long long score = 0;
    if (!integer(payload, score)) return fail("gameEnd carries no score");
    if (game.gameEnd) return fail("gameEnd reported twice");
    game.gameEnd = score;
    return true;
  }
  return true;
}

bool PlayLogReader::playData(const std::string& text, RecordedGame& game) {
  if (!endsWith(text, ",0=0") && text.rfind("1979,", 0) != 0) return fail("a playData text must end in ,0=0");
  if (text.rfind("10,", 0) == 0) {
    if (over) return fail("play recorded after the game's end");
    return samples(text.substr(3, text.size() - 3 - 4), game);
  }
  if (text.rfind("1979,", 0) == 0) {
    // 1979,<tick>,<level>,0=<score>
    const std::vector<std::string> parts = split(text, ',');
    long long tick = 0, level = 0, score = 0;
    if (parts.size() != 4 || parts[3].rfind("0=", 0) != 0 || !integer(parts[1], tick) || !integer(parts[2], level) ||
        !integer(parts[3].substr(2), score) || tick < 0 || tick > INT32_MAX || level < 0 || level > INT32_MAX)
      return fail("a quit report reads 1979,<tick>,<level>,0=<score>");
    if (over) return fail("a quit report after the game's end");
    game.quit = RecordedGame::Quit{static_cast<int>(tick), static_cast<int>(level), score};
    over = true;
    return true;
  }
  if (text.rfind("1984,", 0) == 0) {
    over = true;
    return true;
  }
  if (text.rfind("1,", 0) == 0) return true;  // the title's preparation time
  return fail("unknown playData text");
}

bool PlayLogReader::samples(const std::string& body, RecordedGame& game) {
  const std::vector<std::string> fields = split(body, '/');
  if (fields.size() % 4 != 0) return fail("a recorder batch holds dx/dy/buttons/points samples");
  for (std::size_t i = 0; i < fields.size(); i += 4) {
    long long dx = 0, dy = 0, buttons = 0, points = 0;
    if (!integer(fields[i], dx) || !integer(fields[i + 1], dy) || !integer(fields[i + 2], buttons) ||
        !integer(fields[i + 3], points))
      return fail("sample " + std::to_string(i / 4 + 1) + " of a batch is not four integers");
    if (buttons < 0 || buttons > 3) return fail("sample " + std::to_string(i / 4 + 1) + ": buttons are 0 to 3");
    if (points < INT32_MIN || points > INT32_MAX)
      return fail("sample " + std::to_string(i / 4 + 1) + ": points out of range");
    if (dx < -2 * pointerLimit || dx > 2 * pointerLimit || dy < -2 * pointerLimit || dy > 2 * pointerLimit)
      return fail("sample " + std::to_string(i / 4 + 1) + ": the pointer leaves any window");
    const long long x = lastX - dx;
    const long long y = lastY - dy;
    if (x < -pointerLimit || x > pointerLimit || y < -pointerLimit || y > pointerLimit)
      return fail("sample " + std::to_string(i / 4 + 1) + ": the pointer leaves any window");
    if (game.samples.size() >= sampleLimit) return fail("more play than any game holds");
    lastX = x;
    lastY = y;
    game.samples.push_back(
        {static_cast<int>(x), static_cast<int>(y), static_cast<int>(buttons), static_cast<int>(points)});
  }
  return true;
}

}  // namespace brinzel::replay
