/*
 * Recognises the kinds of playData text while reading them byte by byte. A text starting with
 * "10," is a batch whose samples go to the listener as they complete; other texts gather in head,
 * up to a limit, and are told apart in end(). begin() must precede each text, and samples may
 * already have been delivered when end() refuses a batch.
 */
#include "replay/PlayDataText.h"

#include <charconv>
#include <vector>

namespace brinzel::replay {

namespace {

// Empty pieces are kept, so "a,,b" gives three and an empty text gives one; the quit report's
// count of parts relies on this.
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

// A number field longer than this is no integer we take.
constexpr std::size_t tokenLimit = 20;

}  // namespace

// The whole text must be consumed, so "12a" fails. Nineteen characters can still overflow, which
// from_chars reports as an error.
bool PlayDataText::integer(const std::string& text, long long& out) {
  if (text.empty() || text.size() > 19) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

void PlayDataText::begin() {
  what = Kind::Unknown;
  head.clear();
  inBatch = inTail = false;
  token.clear();
  tail.clear();
  fieldCount = 0;
  samples = 0;
  badField = false;
  quitReport = {};
}

// A bad field only sets badField; the error waits for the fourth field so that it can name the
// sample.
bool PlayDataText::field(std::string& reason) {
  long long value = 0;
  if (badField || !integer(token, value)) badField = true;
  fields[fieldCount++] = value;
  token.clear();
  if (fieldCount < 4) return true;
  fieldCount = 0;
  ++samples;
  if (badField) {
    reason = "sample " + std::to_string(samples) + " of a batch is not four integers";
    return false;
  }
  return listener.sample(samples, fields, reason);
}

bool PlayDataText::feed(char c, std::string& reason) {
  if (inTail) {
    if (tail.size() >= 3) {
      reason = "a playData text must end in ,0=0";
      return false;
    }
    tail += c;
    return true;
  }
  if (inBatch) {
    // Slashes part both fields and samples, and the first comma ends the batch. In
    // "10,1/2/0/5,0=0" the comma completes sample 1 as 1, 2, 0, 5, and "0=0" goes to tail.
    if (c == '/' || c == ',') {
      if (!field(reason)) return false;
      if (c == ',') inTail = true;
      return true;
    }
    if (token.size() > tokenLimit) {
      badField = true;  // named once the sample is complete
    } else {
      token += c;
    }
    return true;
  }
  if (head.size() >= shortLimit) {
    reason = head.rfind("1979,", 0) == 0 ? "a quit report reads 1979,<tick>,<level>,0=<score>"
                                         : "a playData text must end in ,0=0";
    return false;
  }
  head += c;
  if (head == "10,") {
    what = Kind::Samples;
    inBatch = true;
    return listener.batchStart(reason);
  }
  return true;
}

bool PlayDataText::end(std::string& reason) {
  if (inBatch) {
    if (!inTail) {
      // The batch never reached its ",0=0".
      reason = "a playData text must end in ,0=0";
      return false;
    }
    // fieldCount returns to 0 only after a full sample, so "10,1/2,0=0" arrives here with 2 and is
    // refused.
    if (fieldCount != 0 || (samples == 0 && token.empty())) {
      reason = "a recorder batch holds dx/dy/buttons/points samples";
      return false;
    }
    if (tail != "0=0") {
      reason = "a playData text must end in ,0=0";
      return false;
    }
    return true;
  }
  // Tested before the ",0=0" ending, which a quit report with a nonzero score lacks.
  // "1979,1200,3,0=4500" gives tick 1200, level 3 and score 4500; the score alone may be negative.
  if (head.rfind("1979,", 0) == 0) {
    // 1979,<tick>,<level>,0=<score>
    const std::vector<std::string> parts = split(head, ',');
    long long tick = 0, level = 0, score = 0;
    if (parts.size() != 4 || parts[3].rfind("0=", 0) != 0 || !integer(parts[1], tick) || !integer(parts[2], level) ||
        !integer(parts[3].substr(2), score) || tick < 0 || tick > INT32_MAX || level < 0 || level > INT32_MAX) {
      reason = "a quit report reads 1979,<tick>,<level>,0=<score>";
      return false;
    }
    what = Kind::Quit;
    quitReport = {tick, level, score};
    return true;
  }
  if (!endsWith(head, ",0=0")) {
    reason = "a playData text must end in ,0=0";
    return false;
  }
  // The comma in each prefix keeps "1984," from matching "1,". Whatever lies between prefix and
  // ending is not checked.
  if (head.rfind("1984,", 0) == 0) {
    what = Kind::GameOver;
    return true;
  }
  if (head.rfind("1,", 0) == 0) {
    what = Kind::Title;
    return true;
  }
  reason = "unknown playData text";
  return false;
}

}  // namespace brinzel::replay
