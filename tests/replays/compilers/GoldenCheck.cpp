// Replays every golden game in a folder and compares its trace with the
// golden file; prints the first difference of each game that differs.
//   golden_check DIR        exit 0 when every game agrees, 1 otherwise

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "replay/GoldenTrace.h"
#include "replay/PlayLogReader.h"

using namespace brinzel::replay;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: golden_check DIR\n";
    return 2;
  }
  int status = 0, games = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() != ".golden") continue;
    std::ifstream goldenFile(entry.path());
    std::stringstream golden;
    golden << goldenFile.rdbuf();
    GoldenTrace expected;
    std::string reason;
    std::filesystem::path log = entry.path();
    log.replace_extension(".jsonl");
    std::ifstream logFile(log);
    PlayLogReader reader;
    RecordedGame game;
    if (!GoldenTrace::parse(golden.str(), expected, reason) || !reader.read(logFile, game)) {
      std::cout << entry.path().stem().string() << ": unreadable " << reason << reader.error().reason << "\n";
      status = 1;
      continue;
    }
    const std::string difference = GoldenTrace::firstDifference(expected, GoldenTrace::record(game, expected.seed));
    std::cout << entry.path().stem().string() << ": " << (difference.empty() ? "same" : difference) << "\n";
    if (!difference.empty()) status = 1;
    ++games;
  }
  if (games == 0) status = 1;
  return status;
}
