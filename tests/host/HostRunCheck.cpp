// Runs the host program twice for two seconds and checks that it stops
// cleanly and leaves a log of valid JSON lines each time.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// A small strict JSON reader: enough to say whether a line is one object.
struct Json {
  // The text is held by reference and must outlive the reader. The index i is the next unread
  // character; a method that succeeds leaves it just past what it took, and after a failure its
  // position means nothing, since the callers give up.
  const std::string& s;
  std::size_t i = 0;
  void space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // compare stops at the end of the text, so a word cut short, such as "tru", does not match and i
  // stays where it was.
  bool literal(const char* word) {
    const std::string w(word);
    if (s.compare(i, w.size(), w) != 0) return false;
    i += w.size();
    return true;
  }
  // Succeeds with i just past the closing quote. Raw control characters are refused, as JSON wants
  // them escaped, and running out of text before the closing quote fails too.
  bool string() {
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == '"') return ++i, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i >= s.size()) return false;
        if (s[i] == 'u') {
          for (int k = 0; k < 4; ++k)
            if (++i >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        } else if (std::string("\"\\/bfnrt").find(s[i]) == std::string::npos) {
          return false;
        }
      }
    }
    return false;
  }
  // Takes the whole run of characters a number can hold, then asks that it end in a digit. "-12"
  // and "1.5e3" pass, while "-" and "1." do not.
  bool number() {
    const std::size_t start = i;
    if (i < s.size() && s[i] == '-') ++i;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                            s[i] == 'E' || s[i] == '+' || s[i] == '-'))
      ++i;
    return i > start && std::isdigit(static_cast<unsigned char>(s[i - 1]));
  }
  // Chooses by the first character and calls itself for array items and, through object, for
  // members. After a comma another value is required, so "[1,]" is refused.
  bool value() {
    space();
    if (i >= s.size()) return false;
    if (s[i] == '"') return string();
    if (s[i] == '{') return object();
    if (s[i] == '[') {
      ++i;
      space();
      if (i < s.size() && s[i] == ']') return ++i, true;
      while (true) {
        if (!value()) return false;
        space();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        return i < s.size() && s[i++] == ']';
      }
    }
    return literal("true") || literal("false") || literal("null") || number();
  }
  // Reads s[i] without checking the length, so callers must make sure there is a character left;
  // value and validLine both do.
  bool object() {
    if (s[i] != '{') return false;
    ++i;
    space();
    if (i < s.size() && s[i] == '}') return ++i, true;
    while (true) {
      space();
      if (!string()) return false;
      space();
      if (i >= s.size() || s[i++] != ':') return false;
      if (!value()) return false;
      space();
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      return i < s.size() && s[i++] == '}';
    }
  }
};

// The object must use up the whole line apart from trailing blanks. The rfind from position 0 is a
// prefix test, so the time must come first and be spaced exactly like this.
bool validLine(const std::string& line) {
  Json json{line};
  json.space();
  if (json.i >= line.size() || line[json.i] != '{' || !json.object()) return false;
  json.space();
  return json.i == line.size() && line.rfind("{\"t_ms\": ", 0) == 0;
}

// Returns the program's exit status, 128 plus the signal number if a signal ended it, or -1 if it
// could not be started or waited for.
int runOnce(const std::string& host, const std::string& log) {
  const pid_t child = fork();
  if (child == 0) {
    // Set after the fork, so only the child's environment changes.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("KESTRUNE_NONINTERACTIVE", "1", 1);
    execl(host.c_str(), host.c_str(), "--quit-after", "2", "--events", log.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the parent.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: host_run_check HOST WORKDIR\n";
    return 2;
  }
  const std::string host = argv[1];
  const std::string work = argv[2];
  // The result is ignored because the folder may already be there.
  mkdir(work.c_str(), 0700);
  for (int run = 1; run <= 2; ++run) {
    const std::string log = work + "/log" + std::to_string(run) + ".jsonl";
    // Without this, lines left from an earlier check could pass for the output of this run.
    std::remove(log.c_str());
    const int status = runOnce(host, log);
    if (status != 0) {
      std::cerr << "run " << run << ": exit status " << status << "\n";
      return 1;
    }
    std::ifstream in(log);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      if (!validLine(line)) {
        std::cerr << "run " << run << ": not a JSON object line: " << line << "\n";
        return 1;
      }
    }
    // A program that exits with 0 but writes nothing would otherwise pass, since the loop above
    // had no line to refuse.
    if (lines == 0) {
      std::cerr << "run " << run << ": empty log\n";
      return 1;
    }
  }
  std::cout << "host ran twice cleanly\n";
  return 0;
}
