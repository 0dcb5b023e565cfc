#pragma once

#include <cstdint>
#include <string>

namespace brinzel::replay {

// One line of the host's event log, read a byte at a time: a flat JSON
// object whose values are strings, numbers, true, false or null. Nothing of
// the line is kept here but the current key, so a line of any length costs
// the same; the listener takes the values as they come (strings unescaped,
// other values as written).
class JsonLine {
public:
  class Listener {
  public:
    virtual ~Listener() = default;
    virtual void valueStart(const std::string& key, bool quoted) = 0;
    virtual void valueByte(char c) = 0;
    virtual void valueEnd() = 0;
  };

  // Keys longer than this belong to no event log.
  static constexpr std::size_t keyLimit = 256;
  // Nor do numbers this long.
  static constexpr std::size_t scalarLimit = 64;
  // Nor this many keys in one line.
  static constexpr std::size_t keyCountLimit = 64;

  explicit JsonLine(Listener& listener) : listener(listener) {}

  void begin();
  // False with a reason for anything else (nesting, bad escapes, trailing text).
  bool feed(char c, std::string& reason);
  bool end(std::string& reason);

private:
  enum class State {
    Start,
    Key,
    KeyString,
    Colon,
    Value,
    String,
    Scalar,
    AfterValue,
    Done,
  };
  bool stringByte(char c, std::string& reason, bool isKey);
  bool escapeByte(char c, std::string& reason, bool isKey);
  void emit(std::uint32_t code, bool isKey);
  void put(char c, bool isKey);
  bool keyDone(std::string& reason);
  bool scalarDone(std::string& reason);

  Listener& listener;
  State state = State::Start;
  bool afterComma = false;
  std::string key;
  std::string seen;  // the line's keys, each closed by a NUL
  std::size_t keyCount = 0;
  std::string scalar;
  // Escapes: 0 none, 1 after a backslash, 2..5 hex digits of \u, 6/7 the
  // backslash and 'u' of a low surrogate, 8..11 its digits.
  int escape = 0;
  std::uint32_t code = 0;
  std::uint32_t high = 0;
};

}  // namespace brinzel::replay
