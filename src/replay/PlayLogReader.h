#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "replay/JsonLine.h"
#include "replay/PlayDataText.h"
#include "replay/RecordedGame.h"

namespace brinzel::replay {

// Reads recorded games from a host event log (JSON lines as --events writes
// them) or from bare "playData" texts, one a line; the two may mix. Blank
// lines and other events are skipped. The input is read as a stream, a
// block at a time, and every limit is checked as the bytes come, so memory
// stays bounded whatever the input: no line is held whole.
//
// A log may hold several games (the host starts a new one after each): a
// game starts at its "game data" line or its gameStart event, or, in bare
// texts, at a title text after the last game's end.
class PlayLogReader : JsonLine::Listener, PlayDataText::Listener {
public:
  struct Error {
    int line = 0;  // 1-based; 0 when the input as a whole is at fault
    std::string reason;
  };

  // Longer than any game the game can write (it has a few thousand ticks).
  static constexpr std::size_t sampleLimit = 1 << 20;
  // A host line or a short payload longer than this is nothing we read.
  static constexpr std::size_t textLimit = 4096;

  PlayLogReader();
  ~PlayLogReader() override;

  // Exactly one game: a log that holds another fails where it starts.
  bool read(std::istream& in, RecordedGame& game);
  bool read(const std::string& text, RecordedGame& game);
  const Error& error() const { return failure; }

  // The games one after another. Unreadable names the fault in error() and
  // the next call goes on with the game after it. Games without any play (a
  // title left at once) are passed over.
  enum class Next { Game, Unreadable, End };
  void open(std::istream& in);
  void open(std::string_view text);
  Next next(RecordedGame& game);
  // The number of the game next() last returned, from 1.
  int gameNumber() const { return games; }

  // The host's line: "game data randomseed=<seed> ...".
  static constexpr const char* gameDataPrefix = "game data ";

private:
  enum class Field { None, Event, Host, Payload, Other };
  struct GameState {
    bool started = false;  // gameStart seen
    bool over = false;     // the game's end or a quit was reported
    bool failed = false;
    bool begun = false;  // anything of the game seen
    long long lastX = 0;
    long long lastY = 0;
  };

  struct Pending {
    RecordedGame game;
    GameState state;
    std::optional<Error> failure;
  };

  void restart();
  bool readOne(RecordedGame& game);
  bool fill();
  void resetLine();
  void lineByte(char c);
  void lineEnd();
  void jsonLineEnd();
  void playDataDone();
  // The line opens the next game; what it says goes to that game.
  void openNext(std::optional<int> seed, bool started);
  bool fail(const std::string& reason);
  bool hasPlay() const;
  Next readGame(RecordedGame& out);

  void valueStart(const std::string& key, bool quoted) override;
  void valueByte(char c) override;
  void valueEnd() override;
  bool batchStart(std::string& reason) override;
  bool sample(long long index, const long long fields[4], std::string& reason) override;

  // The input.
  std::istream* stream = nullptr;
  std::string block;
  std::string_view data;
  std::size_t at = 0;
  bool inputBad = false;

  // The line being read.
  enum class LineKind { Blank, Json, Bare };
  LineKind lineKind = LineKind::Blank;
  std::size_t pendingSpace = 0;  // blanks in a bare line, handed on before the next byte
  bool lineFailed = false;
  std::string lineReason;
  JsonLine json;
  PlayDataText text;
  bool textActive = false;  // the payload streams into `text`
  Field field = Field::None;
  bool eventQuoted = false, payloadQuoted = false, hasEvent = false, hasPayload = false, hasHost = false;
  std::string eventName, hostText, payloadText;
  bool hostLong = false, payloadLong = false, eventLong = false;

  // The games.
  RecordedGame current;
  GameState state;
  std::optional<Error> currentFailure;
  std::optional<Pending> pending;  // the game the last boundary line opened
  int boundaryLine = 0;
  std::optional<int> lastSeed;
  int number = 1;
  int games = 0;
  bool returnedAny = false;
  bool finished = false;
  Error failure;
};

}  // namespace brinzel::replay
