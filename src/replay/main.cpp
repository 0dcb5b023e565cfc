// brinzel-replay: replays a recorded game's input through the level rules
// and says whether the reported points are real. One process per game.

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "replay/GameReplay.h"
#include "replay/GoldenTrace.h"
#include "replay/PlayLogReader.h"
#include "replay/ReplayReport.h"

using namespace brinzel::replay;

namespace {

constexpr const char* usage =
    "usage: brinzel-replay verify [--seed N] [--game-end SCORE] [--game N] [--json] FILE\n"
    "       brinzel-replay golden [--seed N] [--game N] FILE\n"
    "\n"
    "FILE is a host event log (JSON lines, as brinzel --events writes them) or a\n"
    "file of bare playData texts, one a line; - reads standard input. The seed\n"
    "comes from the log's \"game data\" host line unless --seed gives it;\n"
    "--game-end gives the reported final score where the input has no gameEnd.\n"
    "\n"
    "verify replays every level and prints the replayed against the recorded\n"
    "points, per level and in total. Exit status: 0 the game matches tick for\n"
    "tick and its final score equals gameEnd; 1 it diverges (the first tick,\n"
    "level, recorded and replayed points are named); 2 the input is unreadable\n"
    "or the command line is wrong.\n"
    "\n"
    "A log of several games (the host starts a new one after each) is verified\n"
    "game by game: each gets its report and a last line \"game N: ...\", and the\n"
    "exit status is the worst of them. --game N verifies the Nth game alone.\n"
    "With --json each game is one object on a line of its own.\n"
    "golden prints the rule-state trace that tests/replays keeps.\n";

struct Options {
  std::string command;
  std::string file;
  std::optional<int> seed;
  std::optional<int> gameEnd;
  std::optional<int> game;
  bool json = false;
};

// Takes the whole text or nothing: "-5" passes, while "12x", "+5", " 5", an empty text and a value
// too large for int fail. out may be written even on failure ("12x" leaves 12), so callers parse
// into a local and copy it on success.
bool parseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Reads the command first, then options and the file in any order. An option given twice keeps its
// last value, while a second file is an error.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  if (args.empty()) {
    error = "no command";
    return false;
  }
  options.command = args[0];
  if (options.command != "verify" && options.command != "golden") {
    error = "unknown command " + options.command;
    return false;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      options.json = true;
    } else if (a == "--seed") {
      int seed = 0;
      if (i + 1 >= args.size() || !parseInt(args[i + 1], seed)) {
        error = "--seed needs an integer";
        return false;
      }
      options.seed = seed;
      // Steps over the value, so a negative seed is not taken for an unknown option.
      ++i;
    } else if (a == "--game-end") {
      int score = 0;
      if (i + 1 >= args.size() || !parseInt(args[i + 1], score)) {
        error = "--game-end needs an integer";
        return false;
      }
      options.gameEnd = score;
      ++i;
    } else if (a == "--game") {
      int number = 0;
      if (i + 1 >= args.size() || !parseInt(args[i + 1], number) || number < 1) {
        error = "--game needs a number from 1";
        return false;
      }
      options.game = number;
      ++i;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return false;
    } else if (options.file.empty()) {
      options.file = a;
    } else {
      error = "more than one file";
      return false;
    }
  }
  if (options.file.empty()) {
    error = "no file";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << usage;
    return 0;
  }
  Options options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    std::cerr << "brinzel-replay: " << error << "\n" << usage;
    // A wrong command line shares exit status 2 with unreadable input, but its message goes to
    // standard error; a file that cannot be opened is reported on standard output like any other
    // result.
    return ReplayReport::exitUnreadable;
  }

  // Declared out here because the reader keeps a pointer to the stream and reads from it until the
  // last game.
  std::ifstream file;
  PlayLogReader reader;
  if (options.file == "-") {
    reader.open(std::cin);
  } else {
    file.open(options.file, std::ios::binary);
    if (!file) {
      const PlayLogReader::Error cannot{0, "cannot open " + options.file};
      std::cout << (options.json ? ReplayReport::unreadableJson(cannot) : ReplayReport::unreadableText(cannot));
      return ReplayReport::exitUnreadable;
    }
    reader.open(file);
  }

  // Each game's report; the first waits until we know whether a second follows.
  struct Verdict {
    int number = 0;
    int exit = 0;
    std::string report;
    std::string line;
  };
  // Turns one result of next() into a finished report. It takes the number and error from the
  // reader, so it must run before next() is called again.
  const auto verify = [&](PlayLogReader::Next next, RecordedGame& game) {
    Verdict v;
    v.number = reader.gameNumber();
    PlayLogReader::Error failure = reader.error();
    bool read = next == PlayLogReader::Next::Game;
    if (read && !options.seed && !game.seed) {
      read = false;
      failure = {0, "no seed: the log has no game data line; give --seed N"};
    }
    if (!read) {
      v.exit = ReplayReport::exitUnreadable;
      v.report = options.json ? ReplayReport::unreadableJson(failure, v.number) : ReplayReport::unreadableText(failure);
      v.line = "unreadable: " + (failure.line > 0 ? "line " + std::to_string(failure.line) : std::string("input")) +
               ": " + failure.reason;
      return v;
    }
    // --seed wins over the log's seed, and for every game of the log.
    const int seed = options.seed ? *options.seed : *game.seed;
    // A score from the command line takes the place of one the log reported, and has to be set
    // before the replay below.
    if (options.gameEnd) game.gameEnd = *options.gameEnd;
    if (options.command == "golden") {
      v.report = GoldenTrace::record(game, seed).text();
      // A trace has no verdict: exit stays 0 and line stays empty.
      return v;
    }
    const ReplayResult result = GameReplay::run(game, seed);
    v.exit = ReplayReport::exitCode(result);
    v.report = options.json ? ReplayReport::json(result, game, seed, v.number) : ReplayReport::text(result, game, seed);
    v.line = ReplayReport::verdict(result);
    return v;
  };

  // Holds the first game's verdict at most; later ones are printed as they come, so a long log
  // does not pile up reports.
  std::vector<Verdict> shown;
  int worst = 0;
  int count = 0;
  bool several = false;
  const auto show = [&](const Verdict& v) {
    // The exit codes rise with severity, 0 match, 1 diverges, 2 unreadable, so the largest is the
    // worst: games giving 0, 2 and 1 exit with 2.
    worst = std::max(worst, v.exit);
    if (!several || options.json || options.command == "golden") {
      std::cout << v.report;
    } else {
      std::cout << "game " << v.number << "\n" << v.report << "game " << v.number << ": " << v.line << "\n";
    }
  };
  while (true) {
    RecordedGame game;
    const PlayLogReader::Next next = reader.next(game);
    if (next == PlayLogReader::Next::End) break;
    // An input without any play comes back as Unreadable with number 0; it is reported but not
    // counted as a game.
    if (reader.gameNumber() > 0) ++count;
    // Games before the wanted one are still read in full, since that is how the reader reaches the
    // next.
    if (options.game && reader.gameNumber() != *options.game) continue;
    const Verdict v = verify(next, game);
    // One game settles the run here, and the rest of the log is not read. Without --game, golden
    // takes the first game that next() returns.
    if (options.game || options.command == "golden") {
      show(v);
      return v.exit;
    }
    if (shown.empty() && !several) {
      shown.push_back(v);
      continue;
    }
    if (!several) {
      // Set before the first report is shown, so that it gets its "game N" heading like the later
      // ones.
      several = true;
      show(shown.front());
    }
    show(v);
  }
  // Reached with --game when the log ended before that number; count then covers all its games,
  // unreadable ones included.
  if (options.game) {
    const PlayLogReader::Error none{0, "the log holds " + std::to_string(count) + " game" + (count == 1 ? "" : "s") +
                                           ", not a game " + std::to_string(*options.game)};
    std::cout << (options.json ? ReplayReport::unreadableJson(none) : ReplayReport::unreadableText(none));
    return ReplayReport::exitUnreadable;
  }
  // The log held a single game, so its report is printed without a heading.
  if (!several && !shown.empty()) show(shown.front());
  return worst;
}
