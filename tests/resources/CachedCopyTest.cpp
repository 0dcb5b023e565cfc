/*
 * Checks when a downloaded file on disk may be trusted as a cached copy, and what is then asked of
 * the server. The fixture writes a small file, and commit stores a record beside it with size,
 * hash, date and tag. The tests then change the file or the record and build a CachedCopy again,
 * to see whether it still verifies and which request conditions it offers. The last test goes the
 * other way and holds a server's answer against the copy.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kestrune/platform/Http.h"
#include "resources/CachedCopy.h"
#include "resources/IntegrityRecord.h"

using namespace kestrune;
namespace fs = std::filesystem;

namespace {

class CachedCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders. A leftover folder under the same name is removed first.
    dir = fs::temp_directory_path() / ("cached-copy-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "brinzel_game.par").string();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // anything measures them. They are 10 bytes, the size the records and the Content-Length
    // values below count on.
    std::ofstream(file, std::ios::binary) << "pack bytes";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Commits the file as a download would: measured, with the server's date and tag.
  void commit(std::int64_t modified, const std::string& etag) {
    IntegrityRecord record;
    // ASSERT in a helper returns from the helper alone. The calling test goes on, with the failure
    // already noted.
    ASSERT_TRUE(IntegrityRecord::measure(file, record));
    record.lastModified = modified;
    record.etag = etag;
    record.save(file);
  }

  fs::path dir;
  std::string file;
};

TEST_F(CachedCopyTest, RecordsWrittenBeforeTheTagStillRead) {
  IntegrityRecord measured;
  ASSERT_TRUE(IntegrityRecord::measure(file, measured));
  // A record as the game wrote it before it kept tags, and one with a tag
  // that is not a header value: both read, neither has a tag.
  for (const std::string& tail : {std::string(), std::string("etag \"bad\r\n\"\n")}) {
    // The record is written by hand to pin the format, with the measured hash filled in. The bad
    // tag holds a line break, which would split a request header if it were ever sent back.
    std::ofstream(IntegrityRecord::pathOf(file))
        << "kestrune-integrity 1\nsize 10\nmodified 1445412480\nblake2b " << measured.hash << "\n"
        << tail;
    IntegrityRecord read;
    ASSERT_TRUE(IntegrityRecord::load(file, read)) << tail;
    EXPECT_EQ(read.lastModified, 1445412480);
    EXPECT_EQ(read.etag, "");
    CachedCopy copy = CachedCopy::of(file);
    // Size and hash are enough to verify the copy. The missing tag merely leaves If-None-Match out
    // of the conditions.
    EXPECT_TRUE(copy.verified());
    EXPECT_EQ(copy.conditions(), std::vector<std::string>{"If-Modified-Since: Wed, 21 Oct 2015 07:28:00 GMT"});
  }
  // A new record keeps the old lines as they were, the tag after them.
  commit(1445412480, "W/\"7-x\"");
  std::ifstream in(IntegrityRecord::pathOf(file));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "kestrune-integrity 1\nsize 10\nmodified 1445412480\nblake2b " + measured.hash + "\netag W/\"7-x\"\n");
}

TEST_F(CachedCopyTest, ConditionsOnlyForACopyThatMatchesItsRecord) {
  commit(1445412480, "\"7-x\"");
  EXPECT_EQ(CachedCopy::of(file).conditions(),
            (std::vector<std::string>{"If-Modified-Since: Wed, 21 Oct 2015 07:28:00 GMT", "If-None-Match: \"7-x\""}));
  // A date of 0 and an empty tag stand for "not sent". The copy still verifies, but it has no
  // conditions to offer.
  commit(0, "");  // the server sent neither: nothing to ask on
  EXPECT_TRUE(CachedCopy::of(file).verified());
  EXPECT_TRUE(CachedCopy::of(file).conditions().empty());
  commit(1445412480, "\"7-x\"");
  // Both texts have 10 bytes, so the hash alone tells them apart. A damaged copy must not offer
  // conditions, or a "not modified" answer would keep the damage in place.
  std::ofstream(file, std::ios::binary) << "pack bytez";  // same size, other content
  EXPECT_FALSE(CachedCopy::of(file).verified());
  EXPECT_TRUE(CachedCopy::of(file).conditions().empty());
  fs::remove(file);
  EXPECT_FALSE(CachedCopy::of(file).verified());
}

TEST_F(CachedCopyTest, AFullAnswerDescribesOurCopyOnlyWithItsSizeDateAndTag) {
  commit(1445412480, "\"7-x\"");
  CachedCopy copy = CachedCopy::of(file);
  // Size and date must be present and equal. A missing tag is accepted, as in the second case, but
  // a tag that differs is not.
  struct Case {
    const char* length;
    const char* modified;  // null: no such field
    const char* etag;
    bool describes;
  };
  const Case cases[] = {
      {"10", "Wed, 21 Oct 2015 07:28:00 GMT", "\"7-x\"", true},  {"10", "Wed, 21 Oct 2015 07:28:00 GMT", nullptr, true},
      {"10", "Wed, 21 Oct 2015 07:27:59 GMT", "\"7-x\"", false},  // older
      {"10", "Wed, 21 Oct 2015 07:28:01 GMT", "\"7-x\"", false},  // newer
      {"11", "Wed, 21 Oct 2015 07:28:00 GMT", "\"7-x\"", false}, {"10", nullptr, "\"7-x\"", false},
      {"10", "Wed, 21 Oct 2015 07:28:00 GMT", "\"8-y\"", false},
  };
  for (const Case& c : cases) {
    platform::HttpResponseHead head;
    head.setStatus(200);
    head.addField("Content-Length", c.length);
    if (c.modified != nullptr) head.addField("Last-Modified", c.modified);
    if (c.etag != nullptr) head.addField("ETag", c.etag);
    EXPECT_EQ(copy.describedBy(head), c.describes)
        << c.length << " " << (c.modified ? c.modified : "-") << " " << (c.etag ? c.etag : "-");
  }
}

}  // namespace
