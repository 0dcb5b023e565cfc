// The verifier reads what strangers send: whatever the bytes, it must end in
// a verdict (exit 0, 1 or 2) within a small address space, never a signal.
// The inputs are generated here and piped in; nothing is written to disk.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "replay/PlayLogReader.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro and Clang answers through __has_feature. The second
// test is nested because a compiler without __has_feature could not parse it on the same line as
// the defined check.
#define BRINZEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINZEL_ASAN 1
#endif
#endif

namespace brinzel::replay {
namespace {

using Writer = std::function<void(const std::function<void(const std::string&)>& put)>;

// The status is the raw word from waitpid, so it must go through WIFEXITED and WEXITSTATUS before
// it is compared with an exit code. The output holds standard output and standard error mixed
// together.
struct ToolRun {
  int status = 0;
  std::string output;
};

// Runs brinzel-replay with `arguments`, standard input fed by `writer`,
// in an address space of 512 MiB (not under AddressSanitizer, which
// reserves far more for itself).
ToolRun runTool(const std::vector<std::string>& arguments, const Writer& writer) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    // The child must drop its copy of the write end. While it held one, its own standard input
    // would never reach end of file.
    close(in[1]);
    close(out[0]);
#ifndef BRINZEL_ASAN
    // 512UL << 20 is 536870912 bytes. The limit survives execv, so it governs the tool itself.
    // Setting the hard limit along with the soft one keeps an unprivileged tool from raising it
    // again.
    const rlimit limit{512UL << 20, 512UL << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
    std::vector<char*> argv;
    std::string tool = BRINZEL_REPLAY_TOOL;
    argv.push_back(tool.data());
    // execv takes pointers to writable characters, so the arguments are copied into strings that
    // stay alive until the call. The null pointer pushed last marks the end of the list.
    std::vector<std::string> copy = arguments;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stdio buffers inherited from the
    // test process, and 127 lies outside the verdicts 0, 1 and 2, so a tool that did not start
    // fails the exit check.
    _exit(127);
  }
  // The parent gives up the child's ends. With in[0] still open here, writing to a dead child
  // would fill the pipe and block instead of failing; with out[1] open, the last drain would never
  // see end of file.
  close(in[0]);
  close(out[1]);
  // The child may stop reading early (and say so): its output is read
  // beside the writing so that neither side blocks the other.
  std::signal(SIGPIPE, SIG_IGN);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  ToolRun run;
  // Reads until read returns 0 or less. While the pipe is non-blocking that means "nothing there
  // just now"; once it blocks again, it means the writers have closed their ends.
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      run.output.append(buffer, static_cast<std::size_t>(n));
  };
  // Turns false at the first failed write. The writer still runs to its end, but its later puts
  // return at once, so a tool that stops early with its verdict is a normal case.
  bool open = true;
  writer([&](const std::string& bytes) {
    for (std::size_t done = 0; open && done < bytes.size();) {
      const ssize_t n = write(in[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        open = false;
        break;
      }
      done += static_cast<std::size_t>(n);
      drain();
    }
  });
  // This must come before the blocking drain below: the tool may wait for end of input before it
  // reports, and then both sides would wait for each other.
  close(in[1]);
  // Clearing O_NONBLOCK makes the last drain wait for the rest of the output. The child is reaped
  // after that, so it cannot hang on a full output pipe while waitpid waits for it.
  fcntl(out[0], F_SETFL, 0);
  drain();
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = status;
  return run;
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// `count` copies of `piece`, in blocks.
void repeat(const std::function<void(const std::string&)>& put, const std::string& piece, std::size_t count) {
  // Gathers pieces into blocks of at least 1 MiB, so a huge input needs neither one write per
  // piece nor one string for the whole. With an 8-byte piece a block goes out after 131072 copies.
  // The last block may be short or empty.
  std::string block;
  for (std::size_t i = 0; i < count; ++i) {
    block += piece;
    if (block.size() >= (1 << 20)) {
      put(block);
      block.clear();
    }
  }
  put(block);
}

constexpr std::size_t big = 64u << 20;  // far more than any real log

TEST(StreamingVerifier, EveryHostileInputEndsInAVerdictWithinASmallAddressSpace) {
  const std::string seedLine = "{\"host\": \"game data randomseed=11 sfx=1\"}\n";
  const std::string deepDive = slurp(std::string(BRINZEL_REPLAYS_DIR) + "/deep_dive.jsonl");
  // A case passes when the tool exits with `exit` and its output contains `says`, so a right code
  // given for the wrong reason still fails.
  struct Case {
    const char* what;
    Writer writer;
    int exit;
    const char* says;
  };
  // The counts divide `big` by the length of the piece, so the repeated part is about 64 MiB
  // whatever the piece: "/0/0/0/0" has 8 bytes, giving 8388608 idle samples. The game lines are
  // counted directly instead, 1048576 of them. The writers hold seedLine and deepDive by
  // reference, so both are declared before the table.
  const Case cases[] = {
      {"one batch of idle samples",
       [&](auto put) {
         put(seedLine + "{\"event\": \"playData\", \"payload\": \"10,0/0/0/0");
         repeat(put, "/0/0/0/0", big / 8);
         put(",0=0\"}\n");
       },
       2, "more play than any game holds"},
      {"a bare line of blanks",
       [&](auto put) {
         repeat(put, " \t", big / 2);
         put("x\n");
       },
       2, "unreadable: line 1"},
      {"one endless number",
       [&](auto put) {
         put("10,");
         repeat(put, "1234567890", big / 10);
         put("/0/0/0,0=0\n");
       },
       2, "not four integers"},
      {"a payload before its event's name",
       [&](auto put) {
         put(seedLine + "{\"payload\": \"10,");
         repeat(put, "0/0/0/0/", big / 8);
         put("0/0/0/0,0=0\", \"event\": \"playData\"}\n");
       },
       2, "before its event name"},
      {"a huge value of a key nobody reads, then a real game",
       [&](auto put) {
         put("{\"note\": \"");
         repeat(put, "\\u00e9", big / 6);
         put("\"}\n" + deepDive);
       },
       0, "match: final score"},
      {"a key without end",
       [&](auto put) {
         put("{\"");
         repeat(put, "k", big);
       },
       2, "a key longer than"},
      {"a million games without play",
       [&](auto put) { repeat(put, "{\"event\": \"gameStart\", \"payload\": \"\"}\n", 1u << 20); }, 2,
       "no recorded play"},
      {"only line ends", [&](auto put) { repeat(put, "\n", big); }, 2, "no recorded play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = runTool({"verify", "-"}, c.writer);
    // WEXITSTATUS means something only after a normal exit, so death by a signal stops the test
    // here and names the signal.
    ASSERT_TRUE(WIFEXITED(run.status)) << "signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0) << ": "
                                       << run.output.substr(0, 500);
    EXPECT_EQ(WEXITSTATUS(run.status), c.exit) << run.output.substr(0, 500);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output.substr(0, 500);
  }
}

// A player who played twice: one log, two games, each verified in turn.
TEST(StreamingVerifier, EachGameOfALogIsVerifiedInTurn) {
  const std::string deepDive = slurp(std::string(BRINZEL_REPLAYS_DIR) + "/deep_dive.jsonl");
  const std::string earlyDeath = slurp(std::string(BRINZEL_REPLAYS_DIR) + "/early_death.jsonl");
  // The second game's first scoring sample claims 5 points more than it got.
  std::string cheat = slurp(std::string(BRINZEL_REPLAYS_DIR) + "/power_ups.jsonl");
  {
    // Finds the start of a batch. The mark is 4 characters long, so the samples run from p + 4 up
    // to the ",0=0" that closes them.
    std::size_t p = cheat.find("\"10,");
    bool done = false;
    while (!done && p != std::string::npos) {
      const std::size_t stop = cheat.find(",0=0", p);
      std::string body = cheat.substr(p + 4, stop - p - 4);
      std::vector<std::string> fields;
      std::stringstream split(body);
      for (std::string f; std::getline(split, f, '/');) fields.push_back(f);
      // Samples are dx/dy/buttons/points, so the points sit at indices 3, 7, 11 and so on. In
      // "0/0/1/0/3/0/1/10" index 3 is "0" and is passed over, and index 7 turns from "10" into
      // "15".
      for (std::size_t i = 3; i < fields.size(); i += 4)
        if (fields[i] != "0") {
          fields[i] = std::to_string(std::stoi(fields[i]) + 5);
          done = true;
          break;
        }
      if (done) {
        std::string joined;
        for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "/" : "") + fields[i];
        cheat.replace(p + 4, stop - p - 4, joined);
      }
      p = cheat.find("\"10,", stop);
    }
    // Without a changed sample the log would still be honest, and the divergence expected below
    // would prove nothing.
    ASSERT_TRUE(done);
  }
  // The inner lambda takes its text by value, so the writer owns what it sends.
  const auto feed = [](const std::string& text) { return [text](auto put) { put(text); }; };

  ToolRun run = runTool({"verify", "-"}, feed(deepDive + earlyDeath));
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_NE(run.output.find("game 1: match: final score "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("game 2: match: final score "), std::string::npos) << run.output;

  run = runTool({"verify", "-"}, feed(deepDive + cheat));
  // One diverging game sets the exit code for the whole log, even though the game before it
  // matched.
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
  EXPECT_NE(run.output.find("game 1: match"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("game 2: diverges at tick "), std::string::npos) << run.output;

  run = runTool({"verify", "--game", "1", "--json", "-"}, feed(deepDive + cheat));
  // With --game the code speaks for the chosen game alone: the same log gives 0 for game 1 and 1
  // for game 2. The rfind from position 0 checks that the output starts with the JSON object, with
  // nothing printed before it.
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_EQ(run.output.rfind("{\"result\": \"match\"", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\"game\": 1}"), std::string::npos) << run.output;
  run = runTool({"verify", "--game", "2", "--json", "-"}, feed(deepDive + cheat));
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
  run = runTool({"verify", "--game", "3", "-"}, feed(deepDive + cheat));
  EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
  EXPECT_NE(run.output.find("the log holds 2 games"), std::string::npos) << run.output;

  // One game alone keeps the one-game report.
  run = runTool({"verify", "-"}, feed(deepDive));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_EQ(run.output.find("game 1"), std::string::npos) << run.output;

  // The reader on its own: two games, the second unreadable, then a third.
  PlayLogReader reader;
  // The middle game has a valid seed line, but its sample is "x" instead of four integers. The
  // reader must report it, then find the start of the next game by itself.
  const std::string three = deepDive + "{\"host\": \"game data randomseed=3\"}\n10,x,0=0\n" + earlyDeath;
  reader.open(std::string_view(three));
  RecordedGame game;
  EXPECT_EQ(reader.next(game), PlayLogReader::Next::Game);
  EXPECT_EQ(game.seed, 11);
  EXPECT_EQ(reader.next(game), PlayLogReader::Next::Unreadable);
  // An unreadable game still takes a number, which is why the game after it is number 3.
  EXPECT_EQ(reader.gameNumber(), 2);
  EXPECT_NE(reader.error().reason.find("dx/dy/buttons/points"), std::string::npos) << reader.error().reason;
  EXPECT_EQ(reader.next(game), PlayLogReader::Next::Game);
  EXPECT_EQ(reader.gameNumber(), 3);
  EXPECT_EQ(reader.next(game), PlayLogReader::Next::End);
}

}  // namespace
}  // namespace brinzel::replay
