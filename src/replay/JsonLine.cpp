#include "replay/JsonLine.h"

#include <cstdint>

#include "common/Utf8.h"

namespace brinzel::replay {

namespace {

class Cursor {
public:
  explicit Cursor(const std::string& text) : text(text) {}

  void skipSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  }
  bool done() const { return at >= text.size(); }
  char peek() const { return done() ? '\0' : text[at]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++at;
    return true;
  }

  // After the opening quote; appends UTF-8.
  bool string(std::string& out, std::string& reason) {
    while (!done()) {
      const char c = text[at++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) {
        reason = "control character in a string";
        return false;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (done()) break;
      const char e = text[at++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!hex4(code)) {
            reason = "bad \\u escape";
            return false;
          }
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
              reason = "unpaired surrogate in a \\u escape";
              return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            reason = "unpaired surrogate in a \\u escape";
            return false;
          }
          kestrune::appendUtf8(code, out);
          break;
        }
        default: reason = "bad escape in a string"; return false;
      }
    }
    reason = "unterminated string";
    return false;
  }

  // A number, true, false or null, as written.
  bool scalar(std::string& out, std::string& reason) {
    const std::size_t start = at;
    for (const char* word : {"true", "false", "null"}) {
      if (text.compare(at, std::char_traits<char>::length(word), word) == 0) {
        at += std::char_traits<char>::length(word);
        out = word;
        return true;
      }
    }
    take('-');
    if (!digits()) {
      reason = peek() == '{' || peek() == '[' ? "nested values are not part of the event log" : "bad value";
      return false;
    }
    if (take('.') && !digits()) {
      reason = "bad number";
      return false;
    }
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) {
        reason = "bad number";
        return false;
      }
    }
    out = text.substr(start, at - start);
    return true;
  }

private:
  bool digits() {
    const std::size_t start = at;
    while (!done() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start;
  }
  bool hex4(std::uint32_t& code) {
    if (text.size() - at < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = text[at++];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
  }

  const std::string& text;
  std::size_t at = 0;
};

}  // namespace

const std::string& JsonLine::get(const std::string& key) const {
  static const std::string none;
  const auto found = fields.find(key);
  return found == fields.end() ? none : found->second;
}

bool JsonLine::parse(const std::string& line, std::string& reason) {
  fields.clear();
  strings.clear();
  Cursor in(line);
  in.skipSpace();
  if (!in.take('{')) {
    reason = "not a JSON object";
    return false;
  }
  in.skipSpace();
  if (!in.take('}')) {
    while (true) {
      in.skipSpace();
      std::string key;
      if (!in.take('"')) {
        reason = "expected a key";
        return false;
      }
      if (!in.string(key, reason)) return false;
      in.skipSpace();
      if (!in.take(':')) {
        reason = "expected ':' after a key";
        return false;
      }
      in.skipSpace();
      std::string value;
      const bool quoted = in.take('"');
      if (quoted ? !in.string(value, reason) : !in.scalar(value, reason)) return false;
      if (fields.count(key) != 0) {
        reason = "a key given twice";
        return false;
      }
      fields[key] = value;
      if (quoted) strings[key] = true;
      in.skipSpace();
      if (in.take('}')) break;
      if (!in.take(',')) {
        reason = "expected ',' or '}'";
        return false;
      }
    }
  }
  in.skipSpace();
  if (!in.done()) {
    reason = "text after the object";
    return false;
  }
  return true;
}

}  // namespace brinzel::replay
