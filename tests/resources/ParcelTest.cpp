#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ZipFixture.h"
#include "resources/Parcel.h"
#include "common/KestruneException.h"

using namespace kestrune;
namespace fs = std::filesystem;

namespace {

class ParcelTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("parcel-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path zip(const std::vector<ZipEntry>& entries) {
    fs::path path = dir / "pack.par";
    writeZip(path, entries);
    return path;
  }

  static std::string text(const DataBuffer<unsigned char>& buffer) {
    return {reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(buffer.size())};
  }

  static std::string failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const KestruneException& e) {
      return e.message();
    }
    return "no failure";
  }

  fs::path dir;
};

TEST_F(ParcelTest, ReadsStoredDeflatedAndEmptyEntriesByExactName) {
  std::string big(5000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
  Parcel parcel(
      zip({{"bubble.jpg", "stored bytes", false}, {"sound/pop.ogg", big, true}, {"empty.txt", "", true}}).string());

  EXPECT_EQ(text(parcel.read("bubble.jpg")), "stored bytes");
  EXPECT_EQ(text(parcel.read("sound/pop.ogg")), big);
  EXPECT_EQ(parcel.read("empty.txt").size(), 0);
  EXPECT_EQ(parcel.size("sound/pop.ogg"), 5000);
  EXPECT_TRUE(parcel.contains("empty.txt"));
  EXPECT_EQ(parcel.entries().size(), 3u);

  // Letter case and the directory part are part of the name.
  for (const char* wrong : {"Bubble.jpg", "BUBBLE.JPG", "pop.ogg", "/sound/pop.ogg", "sound\\pop.ogg", ""}) {
    EXPECT_FALSE(parcel.contains(wrong)) << wrong;
    EXPECT_EQ(parcel.size(wrong), -1) << wrong;
    EXPECT_EQ(failure([&] { parcel.read(wrong); }), std::string("Parcel (line 85) : unknown resource [") + wrong + "]");
  }
}

// Loads read one parcel from several threads at once: each read gets its
// own entry's bytes, stored or deflated.
TEST_F(ParcelTest, ThreadsReadingAtOnceEachGetTheirEntry) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 12; ++i) {
    std::string content(20000 + i * 3001, ' ');
    unsigned state = 2463534242u + static_cast<unsigned>(i);
    for (char& c : content) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      c = static_cast<char>('a' + state % 26);
    }
    entries.push_back({"entry" + std::to_string(i), content, i % 2 == 0});
  }
  const Parcel parcel(zip(entries).string());
  std::vector<std::string> failures(4);
  std::vector<std::thread> readers;
  for (std::size_t t = 0; t < failures.size(); ++t)
    readers.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round)
        for (std::size_t i = (t + static_cast<std::size_t>(round)) % entries.size(), n = 0; n < entries.size();
             ++n, i = (i + 1) % entries.size()) {
          try {
            if (text(parcel.read(entries[i].name)) != entries[i].content) failures[t] = entries[i].name + " differs";
          } catch (const KestruneException& e) {
            failures[t] = e.message();
          }
        }
    });
  for (std::thread& reader : readers) reader.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

TEST_F(ParcelTest, EqualNamesKeepTheFirstEntry) {
  // Written under two names of one length, then the second renamed in
  // place, headers and directory alike, as another zip writer may leave it.
  std::vector<unsigned char> bytes =
      readBytes(zip({{"a.txt", "first", true}, {"b.txt", "second", false}, {"c.txt", "third", true}}));
  for (std::size_t i = 0; i + 5 <= bytes.size(); ++i) {
    if (std::string(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 5) == "b.txt")
      bytes[i] = 'a';
  }
  for (bool inMemory : {false, true}) {
    writeBytes(dir / "twice.par", bytes);
    Parcel parcel = inMemory ? Parcel::fromMemory(bytes.data(), bytes.size()) : Parcel((dir / "twice.par").string());
    EXPECT_EQ(parcel.entries().size(), 2u) << inMemory;
    EXPECT_EQ(text(parcel.read("a.txt")), "first") << inMemory;
    EXPECT_EQ(parcel.size("a.txt"), 5) << inMemory;
    EXPECT_EQ(text(parcel.read("c.txt")), "third") << inMemory;
  }
}

TEST_F(ParcelTest, OpenFailures) {
  EXPECT_EQ(failure([&] { Parcel p((dir / "missing.par").string()); }),
            "Parcel (line 18) : error opening parcel file value = 2");

  std::vector<unsigned char> whole = readBytes(zip({{"a.txt", std::string(3000, 'a'), true}}));
  std::vector<unsigned char> truncated(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  writeBytes(dir / "truncated.par", truncated);
  writeBytes(dir / "text.par", {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
  writeBytes(dir / "empty.par", {});
  for (const char* name : {"truncated.par", "text.par", "empty.par"}) {
    std::string message = failure([&] { Parcel p((dir / name).string()); });
    EXPECT_EQ(message.rfind("Parcel (line 23) : error opening parcel value = ", 0), 0u) << name << ": " << message;
  }
  EXPECT_NE(failure([&] { Parcel::fromMemory(truncated.data(), truncated.size()); }), "no failure");
}

TEST_F(ParcelTest, FromMemoryMatchesTheFile) {
  std::vector<unsigned char> bytes = readBytes(zip({{"dir/a.bin", "payload", true}}));
  Parcel parcel = Parcel::fromMemory(bytes.data(), bytes.size());
  EXPECT_EQ(text(parcel.read("dir/a.bin")), "payload");
}

TEST_F(ParcelTest, RefusesZipBombs) {
  // 10 MB of zeros deflate to a few kilobytes: far beyond 200 to 1.
  Parcel ratio(zip({{"bomb.bin", std::string(10 * 1024 * 1024, '\0'), true}, {"ok.bin", "fine", true}}).string());
  EXPECT_EQ(failure([&] { ratio.read("bomb.bin"); }).rfind("Parcel (line ", 0), 0u);
  EXPECT_NE(failure([&] { ratio.read("bomb.bin"); }).find("compression ratio too high [bomb.bin]"), std::string::npos);
  EXPECT_EQ(text(ratio.read("ok.bin")), "fine");

  // A modest entry that claims 70 MiB is refused before anything is allocated.
  std::string noise(1024 * 1024, '\0');
  unsigned state = 1;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  std::vector<unsigned char> bytes = readBytes(zip({{"huge.bin", noise, false}}));
  patchDeclaredSize(bytes, 70u * 1024 * 1024);
  writeBytes(dir / "huge.par", bytes);
  std::string message = failure([&] {
    Parcel huge((dir / "huge.par").string());
    huge.read("huge.bin");
  });
  EXPECT_NE(message.find("too large [huge.bin]"), std::string::npos) << message;
}

TEST_F(ParcelTest, DeclaredSizeIsNotTrustedBeyondTheInflatedData) {
  std::string content(2000, 'q');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 % 251);
  for (std::uint32_t lie : {1000u, 4000u}) {
    std::vector<unsigned char> bytes = readBytes(zip({{"e.bin", content, true}}));
    patchDeclaredSize(bytes, lie);
    writeBytes(dir / "lie.par", bytes);
    std::string message = failure([&] {
      Parcel parcel((dir / "lie.par").string());
      parcel.read("e.bin");
    });
    EXPECT_EQ(message.rfind("Parcel (line 80) : error reading resource value = ", 0), 0u) << lie << ": " << message;
  }
}

TEST_F(ParcelTest, StreamHandlesThatWereNeverOpenedFail) {
  Parcel parcel(zip({{"a", "b", true}}).string());
  EXPECT_EQ(failure([&] { parcel.streamRead(7, 10); }), "Parcel (line 221) : error resource not open value = 7");
  EXPECT_EQ(failure([&] { parcel.streamSeek(7, 0); }), "Parcel (line 233) : error resource not open value = 7");
  EXPECT_EQ(failure([&] { parcel.streamClose(7); }), "Parcel (line 246) : error resource not open value = 7");
  EXPECT_EQ(failure([&] { parcel.streamLength(7); }), "Parcel (line 258) : error resource not open value = 7");
}

}  // namespace
