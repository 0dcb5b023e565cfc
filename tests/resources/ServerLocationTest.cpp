#include <gtest/gtest.h>

#include "resources/ServerLocation.h"

using kestrune::ServerLocation;

TEST(ServerLocation, ServerUrlGivesHostAndPort) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http://games.example.org", true, "games.example.org", 80},
      {"games.example.org", true, "games.example.org", 80},
      {"http://127.0.0.1:8080", true, "127.0.0.1", 8080},
      {"/localhost:81", true, "localhost", 81},
      {"http://host:0", false, "", 0},
      {"http://host:65536", false, "", 0},
      {"http://host:8o", false, "", 0},
      {"http://host:", false, "", 0},
      {"http://", false, "", 0},
      {"http://us er", false, "", 0},
  };
  for (const Case& c : cases) {
    ServerLocation out;
    ASSERT_EQ(ServerLocation::fromServerUrl(c.url, out), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(out.host, c.host) << c.url;
    EXPECT_EQ(out.port, c.port) << c.url;
  }
}

TEST(ServerLocation, FollowsOnlyHttpLocations) {
  ServerLocation current{"game.example", 8080, "/games/brinzel/brinzel_title.zip"};
  struct Case {
    const char* location;
    bool ok;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"/mirror/title.zip", true, "game.example", 8080, "/mirror/title.zip"},
      {"title2.zip", true, "game.example", 8080, "/games/brinzel/title2.zip"},
      {"http://cdn.example/x/y.zip", true, "cdn.example", 80, "/x/y.zip"},
      {"HTTP://cdn.example:9000/x.zip?v=2#top", true, "cdn.example", 9000, "/x.zip?v=2"},
      {"http://cdn.example", true, "cdn.example", 80, "/"},
      {"http://cdn.example?v=1", true, "cdn.example", 80, "/?v=1"},
      {"//other.example/z", true, "other.example", 80, "/z"},
      {"https://cdn.example/x.zip", false, "", 0, ""},
      {"file:///etc/passwd", false, "", 0, ""},
      {"ftp://cdn.example/x", false, "", 0, ""},
      {"http://user:secret@cdn.example/x", false, "", 0, ""},
      {"http://cdn.example:99999/x", false, "", 0, ""},
      {"http:///x", false, "", 0, ""},
      {"/with space", false, "", 0, ""},
      {"", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    ServerLocation out;
    ASSERT_EQ(ServerLocation::follow(current, c.location, out), c.ok) << c.location;
    if (!c.ok) continue;
    EXPECT_EQ(out.host, c.host) << c.location;
    EXPECT_EQ(out.port, c.port) << c.location;
    EXPECT_EQ(out.path, c.path) << c.location;
  }
}
