/*
 * Turns each report into one line of JSON and appends it to a file or to standard output. event(),
 * error() and host() build only the fields between the braces, with free text passed through
 * escape(); write() adds the elapsed milliseconds, shows the finished line to the tap and then
 * writes and flushes it. One lock covers both the tap and the output, so the two receive the lines
 * in the same order.
 */
#include "host/EventLog.h"

#include "replay/EventLogFormat.h"

namespace brinzel::host {

namespace {

// The name goes in unescaped, so it must be plain text that needs no escaping in JSON.
std::string key(const char* name) { return std::string("\"") + name + "\": "; }

}  // namespace

EventLog::EventLog(const std::string& path) : start(std::chrono::steady_clock::now()) {
  if (path.empty()) {
    out = stdout;
  } else {
    // Mode "w" empties an existing file. If the open fails, out stays null and ownsFile false:
    // nothing is written or closed, but the tap still gets its lines.
    out = std::fopen(path.c_str(), "w");
    ownsFile = out != nullptr;
  }
}

EventLog::~EventLog() {
  if (ownsFile) std::fclose(out);
}

void EventLog::event(const std::string& name, const std::string& payload) {
  write(key(eventlog::eventKey) + "\"" + escape(name) + "\", " + key(eventlog::payloadKey) + "\"" + escape(payload) +
        "\"");
}

void EventLog::error(int code, const std::string& text) {
  write(key(eventlog::errorKey) + std::to_string(code) + ", " + key(eventlog::textKey) + "\"" + escape(text) + "\"");
}

void EventLog::host(const std::string& what) { write(key(eventlog::hostKey) + "\"" + escape(what) + "\""); }

void EventLog::setTap(std::function<void(const std::string& line)> next) {
  std::lock_guard<std::mutex> guard(lock);
  tap = std::move(next);
}

void EventLog::write(const std::string& fields) {
  // Taken before the lock is held, so it marks when the report was made, not when its line reached
  // the file.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Appended piece by piece: g++ 12 at -O3 sees a false overlap in a chain
  // of operator+ on a temporary (-Wrestrict).
  std::string line = "{";
  line += key(eventlog::timeKey);
  line += std::to_string(ms.count());
  line += ", ";
  line += fields;
  line += "}\n";
  std::lock_guard<std::mutex> guard(lock);
  // The tap runs before the check for an output, so it works even when the file could not be
  // opened.
  if (tap) tap(line);
  if (out == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), out);
  // Flushing line by line lets a reader follow the log live and keeps finished lines if the
  // program dies.
  std::fflush(out);
}

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t sequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned int minimum = 0;
  unsigned int code = 0;
  // The lead byte fixes the length, the smallest code that length may carry and the first payload
  // bits. C0, C1 and F5 upward begin no valid sequence. Example: E2 82 AC starts with code 0x2,
  // becomes 0x82, then 0x20AC, and the result is 3.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000, code = lead & 0x07u;
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Rejects codes written longer than needed, codes past the Unicode range and surrogates. E0 80
  // 80 decodes to 0, below the minimum 0x800, so it is refused.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string EventLog::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = sequenceLength(text, i);
      if (length == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out;
}

}  // namespace brinzel::host
