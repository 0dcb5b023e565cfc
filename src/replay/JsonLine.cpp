/*
 * Parses one flat JSON object a byte at a time with a state machine and streams its values to a
 * listener. A line runs through begin(), feed() for each byte and end(); feed() picks the step by
 * state, and strings and escapes have steps of their own that keys and values share. Keys are
 * collected, checked for repeats and handed over with their value. A value already passed on is
 * not taken back when a later byte fails, so only a true result from end() confirms the line.
 */
#include "replay/JsonLine.h"

#include "common/Utf8.h"

namespace brinzel::replay {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// A number as JSON writes it: -?digits(.digits)?([eE][+-]?digits)?
bool isNumber(const std::string& s) {
  // Each digits() call must consume at least one digit, which refuses "-", "1." and "2e". For
  // "-1.5e+3" it runs three times, on 1, 5 and 3, and i ends at the size; in "12x" it stops short
  // and the text is refused.
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

}  // namespace

// Needed before each further line, also after a failed one. code and high are left alone because
// escapeByte() sets them before reading them.
void JsonLine::begin() {
  state = State::Start;
  afterComma = false;
  key.clear();
  seen.clear();
  keyCount = 0;
  scalar.clear();
  escape = 0;
}

// Only keys are stored; value bytes go straight to the listener, so a long string takes no memory
// here.
void JsonLine::put(char c, bool isKey) {
  if (isKey) {
    key += c;
  } else {
    listener.valueByte(c);
  }
}

void JsonLine::emit(std::uint32_t value, bool isKey) {
  std::string utf8;
  kestrune::appendUtf8(value, utf8);
  for (char c : utf8) put(c, isKey);
}

bool JsonLine::escapeByte(char c, std::string& reason, bool isKey) {
  if (escape == 1) {
    escape = 0;
    switch (c) {
      case '"': put('"', isKey); return true;
      case '\\': put('\\', isKey); return true;
      case '/': put('/', isKey); return true;
      case 'b': put('\b', isKey); return true;
      case 'f': put('\f', isKey); return true;
      case 'n': put('\n', isKey); return true;
      case 'r': put('\r', isKey); return true;
      case 't': put('\t', isKey); return true;
      case 'u':
        escape = 2;
        code = 0;
        return true;
      default: reason = "bad escape in a string"; return false;
    }
  }
  // After a high surrogate only a backslash and then 'u' may follow. The step from 7 to 8 starts
  // the low half's digits with code at 0.
  if (escape == 6 || escape == 7) {
    if (c != (escape == 6 ? '\\' : 'u')) {
      reason = "unpaired surrogate in a \\u escape";
      return false;
    }
    ++escape;
    code = 0;
    return true;
  }
  const int d = hexDigit(c);
  if (d < 0) {
    reason = "bad \\u escape";
    return false;
  }
  code = code * 16 + static_cast<std::uint32_t>(d);
  // 5 and 11 mark the fourth digit of each half; before that the value is still incomplete.
  if (escape != 5 && escape != 11) {
    ++escape;
    return true;
  }
  if (escape == 5) {
    // Half a pair is no character, so the high half waits in high until the low one is read.
    if (code >= 0xD800 && code <= 0xDBFF) {
      high = code;
      escape = 6;
      return true;
    }
    escape = 0;
    if (code >= 0xDC00 && code <= 0xDFFF) {
      reason = "unpaired surrogate in a \\u escape";
      return false;
    }
    emit(code, isKey);
    return true;
  }
  escape = 0;
  if (code < 0xDC00 || code > 0xDFFF) {
    reason = "unpaired surrogate in a \\u escape";
    return false;
  }
  emit(0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00), isKey);
  return true;
}

bool JsonLine::stringByte(char c, std::string& reason, bool isKey) {
  // A pending escape comes before the quote test, or an escaped quote would end the string.
  if (escape != 0) {
    if (!escapeByte(c, reason, isKey)) return false;
  } else if (c == '"') {
    if (isKey) return keyDone(reason);
    listener.valueEnd();
    state = State::AfterValue;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // refused as control characters.
    return true;
  } else if (static_cast<unsigned char>(c) < 0x20) {
    reason = "control character in a string";
    return false;
  } else if (c == '\\') {
    escape = 1;
  } else {
    put(c, isKey);
  }
  // Checked after each addition, so a key of exactly 256 bytes passes and the key never grows far
  // beyond that.
  if (isKey && key.size() > keyLimit) {
    reason = "a key longer than " + std::to_string(keyLimit) + " bytes";
    return false;
  }
  return true;
}

// Walks the NUL-closed entries in seen and compares whole entries, so "t" is not taken for "t_ms".
// The scan stays short because a 65th key is refused.
bool JsonLine::keyDone(std::string& reason) {
  const std::string entry = key + '\0';
  for (std::size_t at = 0; at < seen.size();) {
    const std::size_t stop = seen.find('\0', at);
    if (seen.compare(at, stop + 1 - at, entry) == 0) {
      reason = "a key given twice";
      return false;
    }
    at = stop + 1;
  }
  if (++keyCount > keyCountLimit) {
    reason = "more than " + std::to_string(keyCountLimit) + " keys in a line";
    return false;
  }
  seen += entry;
  state = State::Colon;
  return true;
}

// Checks the text before valueStart(), so the listener never sees a malformed scalar. The reason
// depends on the first character: "tru" is a bad value, "1.x" a bad number.
bool JsonLine::scalarDone(std::string& reason) {
  if (scalar != "true" && scalar != "false" && scalar != "null" && !isNumber(scalar)) {
    reason = scalar.empty() || (scalar[0] != '-' && (scalar[0] < '0' || scalar[0] > '9')) ? "bad value" : "bad number";
    return false;
  }
  listener.valueStart(key, false);
  for (char c : scalar) listener.valueByte(c);
  listener.valueEnd();
  state = State::AfterValue;
  return true;
}

bool JsonLine::feed(char c, std::string& reason) {
  switch (state) {
    case State::Start:
      if (space(c)) return true;
      if (c != '{') {
        reason = "not a JSON object";
        return false;
      }
      state = State::Key;
      return true;
    case State::Key:
      if (space(c)) return true;
      // An empty object may close here, but after a comma a key must follow, so {"a":1,} is
      // refused.
      if (c == '}' && !afterComma) {
        state = State::Done;
        return true;
      }
      if (c != '"') {
        reason = "expected a key";
        return false;
      }
      key.clear();
      state = State::KeyString;
      return true;
    case State::KeyString: return stringByte(c, reason, true);
    case State::Colon:
      if (space(c)) return true;
      if (c != ':') {
        reason = "expected ':' after a key";
        return false;
      }
      state = State::Value;
      return true;
    case State::Value:
      if (space(c)) return true;
      if (c == '"') {
        listener.valueStart(key, true);
        state = State::String;
        return true;
      }
      if (c == '{' || c == '[') {
        reason = "nested values are not part of the event log";
        return false;
      }
      scalar.assign(1, c);
      state = State::Scalar;
      return true;
    case State::String: return stringByte(c, reason, false);
    case State::Scalar:
      // A scalar has no closing mark of its own; the byte that ends it also belongs to the object.
      // scalarDone() has moved the state to AfterValue, so feeding the byte again goes just one
      // call deep.
      if (space(c) || c == ',' || c == '}') {
        if (!scalarDone(reason)) return false;
        return feed(c, reason);
      }
      if (scalar.size() >= scalarLimit) {
        reason = "bad number";
        return false;
      }
      scalar += c;
      return true;
    case State::AfterValue:
      if (space(c)) return true;
      if (c == '}') {
        state = State::Done;
        return true;
      }
      if (c != ',') {
        reason = "expected ',' or '}'";
        return false;
      }
      afterComma = true;
      state = State::Key;
      return true;
    case State::Done:
      if (space(c)) return true;
      reason = "text after the object";
      return false;
  }
  return true;
}

// Succeeds only in Done. A line cut off inside a scalar, like {"a":1, still gives that value to
// the listener before failing.
bool JsonLine::end(std::string& reason) {
  if (state == State::Done) return true;
  if (state == State::Start) {
    reason = "not a JSON object";
  } else if (state == State::Scalar) {
    // A scalar ends at the line's end: then the object is open.
    if (!scalarDone(reason)) return false;
    reason = "expected ',' or '}'";
  } else if (state == State::String || state == State::KeyString) {
    reason = "unterminated string";
  } else if (state == State::AfterValue) {
    reason = "expected ',' or '}'";
  } else if (state == State::Key) {
    reason = "expected a key";
  } else if (state == State::Colon) {
    reason = "expected ':' after a key";
  } else {
    reason = "bad value";
  }
  return false;
}

}  // namespace brinzel::replay
