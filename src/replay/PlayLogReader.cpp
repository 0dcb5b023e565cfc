/*
 * Turns a log into games by pulling bytes on demand: next() calls readGame(), which hands bytes to
 * lineByte() and closes each line with lineEnd(). The first byte of a line that is not blank sends
 * it to the JSON parser or straight to the playData parser, and both report back through the
 * listener callbacks, which fill the current game. A line that starts another game puts it in
 * pending, which ends the current one. A fault marks the game failed, and reading goes on to that
 * boundary without keeping its samples. The stream or text given to open() must outlive the
 * reading.
 */
#include "replay/PlayLogReader.h"

#include <cstdint>
#include <sstream>

namespace brinzel::replay {

namespace {

// A pointer further out than this is no window's.
constexpr long long pointerLimit = 1 << 20;
// An event name longer than this is none we know.
constexpr std::size_t nameLimit = 64;
constexpr std::size_t blockSize = 1 << 16;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

// The reader is its own listener: text keeps a reference to it, so a reader must stay where it was
// built.
PlayLogReader::PlayLogReader() : json(*this), text(*this) {}

PlayLogReader::~PlayLogReader() = default;

void PlayLogReader::open(std::istream& in) {
  // restart() clears both stream and data, so the new source has to be set after it.
  restart();
  stream = &in;
}

void PlayLogReader::open(std::string_view input) {
  restart();
  data = input;
}

void PlayLogReader::restart() {
  stream = nullptr;
  data = {};
  at = 0;
  inputBad = false;
  current = {};
  state = {};
  currentFailure.reset();
  pending.reset();
  lastSeed.reset();
  number = 1;
  games = 0;
  returnedAny = finished = false;
  failure = {};
  resetLine();
}

// Called once data is used up. data is a view into block, so a refill overwrites the bytes before
// it. A short last block still counts as success; the end shows as a read of zero bytes, and bad()
// tells a broken stream from a finished one.
bool PlayLogReader::fill() {
  if (stream == nullptr) return false;
  block.resize(blockSize);
  stream->read(block.data(), static_cast<std::streamsize>(block.size()));
  const auto n = static_cast<std::size_t>(stream->gcount());
  if (n == 0) {
    if (stream->bad()) inputBad = true;
    return false;
  }
  data = std::string_view(block.data(), n);
  at = 0;
  return true;
}

// Keeps the first reason of a game and drops later ones, while lineFailed skips the rest of this
// line alone. Setting begun makes the next gameStart or game data line open a new game instead of
// joining the broken one.
bool PlayLogReader::fail(const std::string& reason) {
  if (!state.failed) currentFailure = Error{number, reason};
  state.failed = true;
  state.begun = true;
  lineFailed = true;
  return false;
}

bool PlayLogReader::hasPlay() const { return !current.samples.empty() || current.quit.has_value(); }

void PlayLogReader::resetLine() {
  lineKind = LineKind::Blank;
  pendingSpace = 0;
  lineFailed = false;
  textActive = false;
  field = Field::None;
  eventQuoted = payloadQuoted = hasEvent = hasPayload = hasHost = false;
  hostLong = payloadLong = eventLong = false;
  eventName.clear();
  hostText.clear();
  payloadText.clear();
}

// A game opened without a seed of its own inherits the last one seen. readGame() stops at the end
// of the line that fills pending, and boundaryLine keeps that line's number for readOne().
void PlayLogReader::openNext(std::optional<int> seed, bool started) {
  Pending next;
  next.game.seed = seed ? seed : lastSeed;
  next.state.started = started;
  pending = std::move(next);
  boundaryLine = number;
}

void PlayLogReader::lineByte(char c) {
  if (lineFailed) return;
  if (lineKind == LineKind::Blank) {
    if (blank(c)) return;
    if (c == '{') {
      lineKind = LineKind::Json;
      json.begin();
    } else {
      lineKind = LineKind::Bare;
      text.begin();
      textActive = true;
    }
  }
  std::string reason;
  if (lineKind == LineKind::Json) {
    // A callback made during feed() may already have failed the line with a more exact reason,
    // which then stands.
    if (!json.feed(c, reason) && !lineFailed) fail("not an event log line: " + reason);
    return;
  }
  // Blanks in a bare line are counted and passed on once another byte follows, so trailing ones,
  // the '\r' of a CRLF ending included, never reach the text. A count also keeps a long run of
  // blanks from using memory.
  if (blank(c)) {
    ++pendingSpace;
    return;
  }
  for (; pendingSpace > 0 && !lineFailed; --pendingSpace)
    if (!text.feed(' ', reason) && !lineFailed) fail(reason);
  pendingSpace = 0;
  if (!lineFailed && !text.feed(c, reason) && !lineFailed) fail(reason);
}

void PlayLogReader::lineEnd() {
  if (!lineFailed) {
    if (lineKind == LineKind::Json) {
      std::string reason;
      if (!json.end(reason)) {
        if (!lineFailed) fail("not an event log line: " + reason);
      } else {
        jsonLineEnd();
      }
    } else if (lineKind == LineKind::Bare) {
      playDataDone();
    }
  }
  resetLine();
}

void PlayLogReader::valueStart(const std::string& key, bool quoted) {
  field = key == "event"     ? Field::Event
          : key == "host"    ? Field::Host
          : key == "payload" ? Field::Payload
                             : Field::Other;
  if (field == Field::Event) {
    hasEvent = true;
    eventQuoted = quoted;
  } else if (field == Field::Host) {
    hasHost = true;
  } else if (field == Field::Payload) {
    hasPayload = true;
    payloadQuoted = quoted;
    // Streaming needs the event name before the payload. In the other order the payload is
    // buffered in payloadText, up to textLimit, and parsed in jsonLineEnd().
    if (quoted && eventQuoted && !eventLong && eventName == "playData") {
      textActive = true;
      text.begin();
    }
  }
}

void PlayLogReader::valueByte(char c) {
  switch (field) {
    case Field::Event:
      if (eventName.size() < nameLimit) eventName += c;
      else eventLong = true;
      break;
    case Field::Host:
      if (hostText.size() < textLimit) hostText += c;
      else hostLong = true;
      break;
    case Field::Payload:
      if (textActive) {
        std::string reason;
        if (!lineFailed && !text.feed(c, reason)) fail(reason);
      } else if (payloadText.size() < textLimit) {
        payloadText += c;
      } else {
        payloadLong = true;
      }
      break;
    default: break;
  }
}

void PlayLogReader::valueEnd() { field = Field::None; }

void PlayLogReader::jsonLineEnd() {
  if (hasHost) {
    // The prefix is tested before the length, so an overlong host line of another sort is skipped,
    // not failed.
    if (hostText.rfind(gameDataPrefix, 0) != 0) return;
    if (hostLong) {
      fail("the game data line is longer than " + std::to_string(textLimit) + " bytes");
      return;
    }
    std::optional<int> seed;
    std::string error;
    std::istringstream words(hostText.substr(std::char_traits<char>::length(gameDataPrefix)));
    std::string word;
    while (words >> word && error.empty()) {
      if (word.rfind("randomseed=", 0) != 0) continue;
      long long value = 0;
      // 11 is the length of "randomseed=": "randomseed=42" leaves "42". The range check comes
      // before the cast to int.
      if (!PlayDataText::integer(word.substr(11), value) || value < INT32_MIN || value > INT32_MAX)
        error = "the game data's randomseed is not an integer";
      else seed = static_cast<int>(value);
    }
    if (error.empty() && !seed) error = "the game data line has no randomseed";
    // On a game with nothing seen yet the line just sets the seed, and a gameStart after it joins
    // the same game. Once the game has started or begun, the line belongs to the next one, and so
    // does any fault in it, which is why the failure goes to pending and not through fail().
    const bool next = state.started || state.begun;
    if (next) {
      openNext(seed, false);
      if (!error.empty()) pending->failure = Error{number, error};
      pending->state.failed = !error.empty();
    } else if (!error.empty()) {
      fail(error);
    } else {
      current.seed = seed;
    }
    if (seed) lastSeed = seed;
    return;
  }
  if (!hasEvent) return;
  if (!eventQuoted || !payloadQuoted) {
    fail("an event without a text payload");
    return;
  }
  // The name was cut at nameLimit, so it matches no known event and the line is ignored.
  if (eventLong) return;
  if (eventName == "gameStart") {
    if (state.started || state.begun) {
      openNext(std::nullopt, true);
    } else {
      state.started = true;
    }
    return;
  }
  if (eventName == "playData") {
    if (!textActive) {
      // The payload came before the event's name: short texts only.
      if (payloadLong) {
        fail("a playData payload before its event name is longer than " + std::to_string(textLimit) + " bytes");
        return;
      }
      text.begin();
      std::string reason;
      for (char c : payloadText)
        if (!text.feed(c, reason)) {
          fail(reason);
          return;
        }
    }
    playDataDone();
    return;
  }
  if (eventName == "gameEnd") {
    long long score = 0;
    if (payloadLong || !PlayDataText::integer(payloadText, score)) {
      fail("gameEnd carries no score");
      return;
    }
    if (current.gameEnd) {
      fail("gameEnd reported twice");
      return;
    }
    state.begun = true;
    current.gameEnd = score;
  }
}

void PlayLogReader::playDataDone() {
  std::string reason;
  if (!text.end(reason)) {
    fail(reason);
    return;
  }
  switch (text.kind()) {
    case PlayDataText::Kind::Quit:
      if (state.over) {
        fail("a quit report after the game's end");
        return;
      }
      current.quit = RecordedGame::Quit{static_cast<int>(text.quit().tick), static_cast<int>(text.quit().level),
                                        text.quit().score};
      state.over = state.begun = true;
      break;
    case PlayDataText::Kind::GameOver: state.over = state.begun = true; break;
    case PlayDataText::Kind::Title:
      // In bare texts, the title after a game's end is the next game's.
      if (state.over) openNext(std::nullopt, false);
      break;
    default: break;
  }
}

bool PlayLogReader::batchStart(std::string& reason) {
  if (state.over) {
    reason = "play recorded after the game's end";
    return false;
  }
  state.begun = true;
  return true;
}

// The batch holds differences, previous minus current, so each position is the last one less the
// difference: from x 0, a dx of -300 gives 300 and a dx of 20 then gives 280. The last position
// lives in state and carries over from batch to batch within a game.
bool PlayLogReader::sample(long long index, const long long fields[4], std::string& reason) {
  const long long dx = fields[0], dy = fields[1], buttons = fields[2], points = fields[3];
  const std::string which = "sample " + std::to_string(index);
  if (buttons < 0 || buttons > 3) {
    reason = which + ": buttons are 0 to 3";
    return false;
  }
  if (points < INT32_MIN || points > INT32_MAX) {
    reason = which + ": points out of range";
    return false;
  }
  // Two positions within the limit are at most twice the limit apart. Testing this before the
  // subtraction also keeps it from overflowing on huge input.
  if (dx < -2 * pointerLimit || dx > 2 * pointerLimit || dy < -2 * pointerLimit || dy > 2 * pointerLimit) {
    reason = which + ": the pointer leaves any window";
    return false;
  }
  const long long x = state.lastX - dx;
  const long long y = state.lastY - dy;
  if (x < -pointerLimit || x > pointerLimit || y < -pointerLimit || y > pointerLimit) {
    reason = which + ": the pointer leaves any window";
    return false;
  }
  if (state.failed) return true;  // passing over a broken game to the next
  if (current.samples.size() >= sampleLimit) {
    reason = "more play than any game holds";
    return false;
  }
  state.lastX = x;
  state.lastY = y;
  current.samples.push_back(
      {static_cast<int>(x), static_cast<int>(y), static_cast<int>(buttons), static_cast<int>(points)});
  return true;
}

PlayLogReader::Next PlayLogReader::readGame(RecordedGame& out) {
  while (!finished) {
    if (pending) {
      current = std::move(pending->game);
      state = pending->state;
      currentFailure = pending->failure;
      pending.reset();
    } else {
      // Reached for the first game after open(); later ones start from pending.
      current = {};
      current.seed = lastSeed;
      state = {};
      currentFailure.reset();
    }
    bool more = true;
    while (!pending) {
      // A block may end in the middle of a line; the line state lives in members, so parsing
      // resumes with the next block.
      if (at >= data.size() && !fill()) {
        more = false;
        break;
      }
      const char c = data[at++];
      if (c == '\n') {
        lineEnd();
        ++number;
      } else {
        lineByte(c);
      }
    }
    if (!more) {
      // The last line may lack its newline. It can still open a game, so finished is set only if
      // pending is empty after it.
      if (lineKind != LineKind::Blank || lineFailed) lineEnd();
      finished = !pending;
      if (inputBad && !state.failed) {
        number = 0;
        fail("cannot read the input");
      }
    }
    if (state.failed) {
      ++games;
      failure = currentFailure.value_or(Error{0, "unreadable"});
      return Next::Unreadable;
    }
    if (hasPlay()) {
      ++games;
      out = std::move(current);
      return Next::Game;
    }
  }
  return Next::End;
}

// An input without any game gives one Unreadable instead of a bare End, so the caller has a reason
// to show; gameNumber() is still 0 then. The call after it returns End.
PlayLogReader::Next PlayLogReader::next(RecordedGame& game) {
  const Next n = readGame(game);
  if (n != Next::End) {
    returnedAny = true;
  } else if (!returnedAny) {
    returnedAny = true;
    failure = {0, "no recorded play in the input"};
    return Next::Unreadable;
  }
  return n;
}

bool PlayLogReader::read(std::istream& in, RecordedGame& game) {
  open(in);
  return readOne(game);
}

bool PlayLogReader::readOne(RecordedGame& game) {
  game = RecordedGame{};
  const Next first = next(game);
  if (first == Next::Unreadable) return false;
  RecordedGame other;
  // Taken before the second readGame(), which may reach a third game and move boundaryLine on.
  // Even an unreadable second game makes the read fail.
  const int at = boundaryLine;
  const Next second = readGame(other);
  if (second == Next::End) return true;
  game = RecordedGame{};
  failure = {at, "the log holds more than one game"};
  return false;
}

bool PlayLogReader::read(const std::string& input, RecordedGame& game) {
  open(std::string_view(input));
  return readOne(game);
}

}  // namespace brinzel::replay
