/*
 * Follows a library from signed bytes to running code: a test publisher signs it, verification
 * gives back the bare content or an error text, the content goes into a sealed copy, and the
 * shared library is loaded from that copy's path. The refusals are checked by their exact error,
 * so a bad signature, a malformed key and a missing trailer stay distinguishable. The last test
 * applies the same check to the files of a built site.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "kestrune/platform/Api.h"
#include "kestrune/platform/SignedFile.h"
#include "kestrune/KsndApi.h"

namespace {

using testsupport::TestPublisher;

// Member order matters: signedLibrary is made from publisher and library, so both must be declared
// above it.
class SignedFile : public ::testing::Test {
protected:
  TestPublisher publisher;
  std::vector<unsigned char> library = testsupport::readBytes(KSND_LIBRARY);
  std::vector<unsigned char> signedLibrary = publisher.sign(library);
};

TEST_F(SignedFile, GoodFileLoadsFromItsSealedCopy) {
  ASSERT_GT(library.size(), 1000u);
  testsupport::ScratchFolder folder;
  std::string path = folder.path + "/bass.dll";
  testsupport::writeBytes(path, signedLibrary);

  platform::SignedContent checked = platform::readSignedFile(path, publisher.keyHex());
  ASSERT_TRUE(checked.ok) << checked.error;
  EXPECT_EQ(checked.content, library);

  std::string error;
  auto sealed = platform::SealedFile::create(checked.content, "bass.dll", error);
  ASSERT_TRUE(sealed) << error;
  // Nobody can change the copy once it is sealed.
  int writable = ::open(sealed->path().c_str(), O_WRONLY);
  // A refused open already proves the point. If the open succeeds, the write itself has to fail.
  if (writable >= 0) {
    EXPECT_LT(::write(writable, "x", 1), 0);
    ::close(writable);
  }
  platform::SharedLibrary loaded;
  ASSERT_TRUE(loaded.open(sealed->path())) << loaded.lastError();
  auto* version = reinterpret_cast<decltype(BASS_GetVersion)*>(loaded.symbol("BASS_GetVersion"));
  ASSERT_NE(version, nullptr);
  // Only the high word of the version is compared, so the low word may change without breaking the
  // test.
  EXPECT_EQ(version() >> 16, 0x0203u);
}

TEST_F(SignedFile, RefusesWhatDoesNotCheckOut) {
  TestPublisher stranger;
  std::vector<unsigned char> flippedContent = signedLibrary;
  flippedContent[flippedContent.size() / 2] ^= 0x01;
  std::vector<unsigned char> flippedSignature = signedLibrary;
  flippedSignature[flippedSignature.size() - 20] ^= 0x80;
  // One byte less at the end is enough for the trailer not to be recognised, hence "not signed"
  // rather than "bad signature".
  std::vector<unsigned char> truncated(signedLibrary.begin(), signedLibrary.end() - 1);
  struct Case {
    const char* what;
    // A reference, so the vectors above must stay alive as long as the cases do.
    const std::vector<unsigned char>& bytes;
    std::string key;
    const char* error;
  };
  const Case cases[] = {
      {"flipped content byte", flippedContent, publisher.keyHex(), "bad signature"},
      {"flipped signature byte", flippedSignature, publisher.keyHex(), "bad signature"},
      {"another publisher's key", signedLibrary, stranger.keyHex(), "bad signature"},
      {"no key", signedLibrary, "", "no publisher key"},
      {"short key", signedLibrary, publisher.keyHex().substr(2), "bad publisher key"},
      {"key with a non-hex digit", signedLibrary, 'g' + publisher.keyHex().substr(1), "bad publisher key"},
      {"unsigned file", library, publisher.keyHex(), "not signed"},
      {"trailer cut", truncated, publisher.keyHex(), "not signed"},
  };
  for (const Case& c : cases) {
    platform::SignedContent checked = platform::verifySigned(c.bytes, c.key);
    EXPECT_FALSE(checked.ok) << c.what;
    EXPECT_EQ(checked.error, c.error) << c.what;
    // A refused file hands out no bytes, so a caller that overlooks ok has nothing to load.
    EXPECT_TRUE(checked.content.empty()) << c.what;
  }
  EXPECT_FALSE(platform::readSignedFile("/nonexistent/bass.dll", publisher.keyHex()).ok);
  // Upper-case digits and a trailing line feed (as in the key file) are fine.
  std::string upper = publisher.keyHex();
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(platform::verifySigned(signedLibrary, upper + "\n").ok);
}

TEST(SignedSite, BuildPublishesTheLibraryWithItsKey) {
  std::string site = BRINZEL_SITE_DIR;
  std::ifstream keyFile(site + "/games/kestrune/publisher.key");
  std::string key;
  // Without a built site the key file does not open, getline fails and the test is skipped instead
  // of failing.
  if (!std::getline(keyFile, key)) GTEST_SKIP() << "site not built";
  EXPECT_EQ(key.size(), 64u);
  platform::SignedContent checked = platform::readSignedFile(site + "/games/kestrune/bass.dll", key);
  ASSERT_TRUE(checked.ok) << checked.error;
  EXPECT_EQ(checked.content, testsupport::readBytes(KSND_LIBRARY));
}

}  // namespace
