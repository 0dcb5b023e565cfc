#include <gtest/gtest.h>

#include "kestrune/platform/Url.h"

using platform::Url;

TEST(Url, ServerAddressesAsPeopleWriteThem) {
  struct Case {
    const char* text;
    const char* url;  // null: refused
  };
  const Case cases[] = {
      {"http://games.example.org", "http://games.example.org/"},
      {"http://games.example.org/", "http://games.example.org/"},
      {"HTTP://Games.Example.org:80/", "http://Games.Example.org/"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
      {"https://cdn.example/base/path/", "https://cdn.example/base/path/"},
      {"https://cdn.example/brinzel", "https://cdn.example/brinzel/"},
      {"https://cdn.example:443", "https://cdn.example/"},
      {"games.example.org", "http://games.example.org/"},
      {"localhost:81", "http://localhost:81/"},
      {"ftp://games.example.org/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://user:secret@host/", nullptr},
      {"http://user@host/", nullptr},
      {"http://host/?v=1", nullptr},
      {"http://host/#top", nullptr},
      {"http://host:0/", nullptr},
      {"http://host:65536/", nullptr},
      {"http://host:8o/", nullptr},
      {"http://", nullptr},
      {"http://us er/", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    Url url;
    std::string why;
    ASSERT_EQ(Url::parseServer(c.text, url, why), c.url != nullptr) << c.text;
    if (c.url == nullptr) {
      EXPECT_FALSE(why.empty()) << c.text;
    } else {
      EXPECT_EQ(url.text(), c.url) << c.text;
    }
  }
}

TEST(Url, FilesLieBelowTheBase) {
  Url base;
  std::string why;
  ASSERT_TRUE(Url::parseServer("https://cdn.example:8443/brinzel/", base, why));
  Url file = base.below("/games/brinzel/brinzel_title.zip");
  EXPECT_EQ(file.text(), "https://cdn.example:8443/brinzel/games/brinzel/brinzel_title.zip");
  EXPECT_EQ(file.hostText(), "cdn.example:8443");
  EXPECT_TRUE(file.secure());
}

TEST(Url, RedirectLocationsResolveAgainstTheRequest) {
  Url current;
  ASSERT_TRUE(Url::parse("http://game.example:8080/games/brinzel/brinzel_title.zip", current));
  struct Case {
    const char* location;
    const char* url;  // null: refused
  };
  const Case cases[] = {
      {"/mirror/title.zip", "http://game.example:8080/mirror/title.zip"},
      {"title2.zip", "http://game.example:8080/games/brinzel/title2.zip"},
      {"../x.zip", "http://game.example:8080/games/x.zip"},
      {"http://cdn.example/x/y.zip", "http://cdn.example/x/y.zip"},
      {"HTTP://cdn.example:9000/x.zip?v=2#top", "http://cdn.example:9000/x.zip?v=2"},
      {"https://cdn.example/x.zip", "https://cdn.example/x.zip"},
      {"//other.example/z", "http://other.example/z"},
      {"file:///etc/passwd", nullptr},
      {"ftp://cdn.example/x", nullptr},
      {"gopher://cdn.example/x", nullptr},
      {"http://user:secret@cdn.example/x", nullptr},
      {"http://cdn.example:99999/x", nullptr},
      {"/with space", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    Url next;
    ASSERT_EQ(current.resolve(c.location, next), c.url != nullptr) << c.location;
    if (c.url != nullptr) {
      EXPECT_EQ(next.text(), c.url) << c.location;
    }
  }
}

TEST(Url, TheSameOriginIsTheSameSchemeHostAndPort) {
  Url named;
  ASSERT_TRUE(Url::parse("http://Game.Example/games/brinzel/brinzel_title.zip", named));
  struct Case {
    const char* url;
    bool same;
  };
  const Case cases[] = {
      {"http://game.example/other/path", true},  // host names know no letter case
      {"http://game.example:80/x", true},        // the default port written out
      {"https://game.example/x", false},        {"http://game.example:8080/x", false},
      {"http://cdn.game.example/x", false},     {"http://127.0.0.2/x", false},
  };
  for (const Case& c : cases) {
    Url other;
    ASSERT_TRUE(Url::parse(c.url, other)) << c.url;
    EXPECT_EQ(named.sameOrigin(other), c.same) << c.url;
    EXPECT_EQ(other.sameOrigin(named), c.same) << c.url;
  }
}
