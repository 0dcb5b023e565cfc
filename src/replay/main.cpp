// brinzel-replay: replays a recorded game's input through the level rules
// and says whether the reported points are real. One process per game.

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
    "usage: brinzel-replay verify [--seed N] [--game-end SCORE] [--json] FILE\n"
    "       brinzel-replay golden [--seed N] FILE\n"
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
    "golden prints the rule-state trace that tests/replays keeps.\n";

// The command line once parsed. An empty seed or gameEnd means the option was not given, which
// leaves the log's own value in force.
struct Options {
  std::string command;
  std::string file;
  std::optional<int> seed;
  std::optional<int> gameEnd;
  bool json = false;
};

// The whole text must be a number that fits an int; "5x", "+5" and an empty text all fail.
bool parseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The command must come first; options and the file may follow in any order. A repeated option
// keeps its last value. On false, error holds the message for the user.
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
      // The next argument is taken as the value whatever it looks like, so "--seed -5" gives -5
      // and not an unknown option.
      if (i + 1 >= args.size() || !parseInt(args[i + 1], seed)) {
        error = "--seed needs an integer";
        return false;
      }
      options.seed = seed;
      // Steps over the value, which would otherwise be read as the file.
      ++i;
    } else if (a == "--game-end") {
      int score = 0;
      if (i + 1 >= args.size() || !parseInt(args[i + 1], score)) {
        error = "--game-end needs an integer";
        return false;
      }
      options.gameEnd = score;
      ++i;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return false;
    } else if (options.file.empty()) {
      // A lone "-" also ends up here, since the option test above needs more than one character.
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

// Parses the command line, reads the log, settles the seed and final score, then runs the chosen
// command. Command line errors go to standard error with the usage; unreadable input is reported
// on standard output, in the form --json selects.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << usage;
    return 0;
  }
  Options options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    std::cerr << "brinzel-replay: " << error << "\n" << usage;
    return ReplayReport::exitUnreadable;
  }

  PlayLogReader reader;
  RecordedGame game;
  bool read = false;
  if (options.file == "-") {
    read = reader.read(std::cin, game);
  } else {
    // Binary mode hands the bytes over as they are; the reader itself copes with carriage returns.
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
      const PlayLogReader::Error cannot{0, "cannot open " + options.file};
      std::cout << (options.json ? ReplayReport::unreadableJson(cannot) : ReplayReport::unreadableText(cannot));
      return ReplayReport::exitUnreadable;
    }
    read = reader.read(in, game);
  }
  // A copy, because the seed check below may have to put its own reason in place of the reader's.
  PlayLogReader::Error failure = reader.error();
  // A log can be read without fault and still name no seed, since bare playData texts carry none.
  if (read && !options.seed && !game.seed) {
    read = false;
    failure = {0, "no seed: the log has no game data line; give --seed N"};
  }
  if (!read) {
    std::cout << (options.json ? ReplayReport::unreadableJson(failure) : ReplayReport::unreadableText(failure));
    return ReplayReport::exitUnreadable;
  }
  // --seed wins over the log. The check above guarantees that one of the two is set.
  const int seed = options.seed ? *options.seed : *game.seed;
  // Has to happen before the replay and the report, which both take the game. It also replaces a
  // gameEnd found in the log.
  if (options.gameEnd) game.gameEnd = *options.gameEnd;

  // golden prints its trace regardless of --json, which then only shapes the report on unreadable
  // input.
  if (options.command == "golden") {
    std::cout << GoldenTrace::record(game, seed).text();
    return 0;
  }
  const ReplayResult result = GameReplay::run(game, seed);
  std::cout << (options.json ? ReplayReport::json(result, game, seed) : ReplayReport::text(result, game, seed));
  return ReplayReport::exitCode(result);
}
