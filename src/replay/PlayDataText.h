#pragma once

#include <string>

namespace brinzel::replay {

// One "playData" text, read a byte at a time. A recorder batch
// ("10,dx/dy/buttons/points/...,0=0") hands each sample over as soon as its
// four numbers are in, so a batch of any length costs no more memory than one
// sample; the other texts are short and kept whole up to a cap.
class PlayDataText {
public:
  enum class Kind { Unknown, Samples, Quit, GameOver, Title };
  struct Quit {
    long long tick = 0;
    long long level = 0;
    long long score = 0;
  };
  class Listener {
  public:
    virtual ~Listener() = default;
    // The batch's first byte after "10,": false with a reason refuses it.
    virtual bool batchStart(std::string& reason) = 0;
    // index counts from 1 within the batch; false with a reason stops the text.
    virtual bool sample(long long index, const long long fields[4], std::string& reason) = 0;
  };

  // The longest text other than a batch that the game writes, with room.
  static constexpr std::size_t shortLimit = 256;

  explicit PlayDataText(Listener& listener) : listener(listener) {}

  void begin();
  bool feed(char c, std::string& reason);
  // The text is over: false with a reason if it is not one the game writes.
  bool end(std::string& reason);

  Kind kind() const { return what; }
  const Quit& quit() const { return quitReport; }

  static bool integer(const std::string& text, long long& out);

private:
  bool field(std::string& reason);

  Listener& listener;
  Kind what = Kind::Unknown;
  std::string head;  // up to the first ',' (and the whole of a short text)
  bool inBatch = false;
  bool inTail = false;  // after the batch's samples: ",0=0"
  std::string token;
  std::string tail;
  long long fields[4] = {0, 0, 0, 0};
  int fieldCount = 0;
  long long samples = 0;
  bool badField = false;
  Quit quitReport;
};

}  // namespace brinzel::replay
