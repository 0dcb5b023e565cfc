/*
 * Drives HttpConnection against local servers, and the header and date parsing by itself. A
 * request goes out with send, which returns once the head is there; the body is then fetched by
 * alternating waitBody and read until the state is end or failed. The cases cover a slow reader,
 * addresses that are refused, a redirect answer, malformed headers and a server that stalls. In
 * the last case an interrupt callback is what ends the wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StallingServer.h"
#include "TestHttpServer.h"
#include "kestrune/platform/Http.h"

using platform::HttpConnection;

TEST(HttpConnection, HoldsBackAndResumesWhenTheReaderFallsBehind) {
  std::string body(2 * 1024 * 1024, '\0');
  // The pattern repeats every 251 bytes, which does not divide the usual block sizes. A lost block
  // of 4096 bytes would shift the rest by 80 places in the pattern and so show up in the
  // comparison.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 13 % 251);
  TestHttpServer server;
  // The handler holds the body by reference. The body is declared before the server, so it
  // outlives it.
  server.routes().Get("/big", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "x/y"); });
  server.start();

  HttpConnection connection;
  ASSERT_TRUE(connection.send(server.url() + "/big", {}, 2000)) << connection.errorText();
  EXPECT_EQ(connection.head().status(), 200);
  EXPECT_EQ(connection.head().contentLength(), static_cast<long long>(body.size()));

  // Let data pile up without reading: the connection must stop taking it
  // (bounded memory) and resume once drained, losing nothing.
  for (int i = 0; i < 20; ++i) connection.waitBody(5);
  std::string received;
  std::vector<unsigned char> chunk(4096);
  // Waiting means no data yet, not an error, so the loop asks again. Failure is tested before end,
  // so that a broken transfer is not taken for a short body.
  for (;;) {
    HttpConnection::Body state = connection.waitBody(50);
    if (state == HttpConnection::Body::waiting) continue;
    ASSERT_NE(state, HttpConnection::Body::failed) << connection.errorText();
    if (state == HttpConnection::Body::end) break;
    std::size_t count = connection.read(chunk.data(), chunk.size());
    received.append(reinterpret_cast<const char*>(chunk.data()), count);
  }
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 2 MiB.
  EXPECT_TRUE(received == body);
}

TEST(HttpConnection, RefusesAddressesThatWouldChangeTheUrl) {
  HttpConnection connection;
  // These cover a space, user information, an empty address, other schemes, a missing scheme and
  // port 0. Each must make send return false with the same error code.
  for (const char* url : {"http://evil.example/x y", "http://user@host/f", "", "ftp://127.0.0.1/f",
                          "file:///etc/passwd", "127.0.0.1/f", "http://127.0.0.1:0/f"}) {
    EXPECT_FALSE(connection.send(url, {}, 100)) << url;
    EXPECT_EQ(connection.errorCode(), 3) << url;  // malformed, nothing was sent
  }
}

TEST(HttpConnection, TheHeadComesFromTheFinalResponse) {
  TestHttpServer server;
  // The answer is a redirect with a body of its own. The status must stay 302, which shows that
  // the connection hands the redirect to its caller and does not follow it.
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", "/x/y");
    r.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
    r.set_content("twelve bytes", "x/y");
  });
  server.start();
  HttpConnection connection;
  ASSERT_TRUE(connection.send(server.url() + "/f", {}, 2000)) << connection.errorText();
  const platform::HttpResponseHead& head = connection.head();
  EXPECT_TRUE(head.complete());
  EXPECT_EQ(head.status(), 302);
  std::string value;
  // Header names are matched without regard to case.
  ASSERT_TRUE(head.field("LOCATION", value));
  EXPECT_EQ(value, "/x/y");
  EXPECT_EQ(head.contentLength(), 12);
  std::int64_t seconds = 0;
  ASSERT_TRUE(head.lastModified(seconds));
  EXPECT_EQ(seconds, 1445412480);
}

TEST(HttpResponseHead, MalformedValuesAreRefused) {
  platform::HttpResponseHead bad;
  bad.addField("Content-Length", "-5");
  bad.addField("Last-Modified", "never");
  std::int64_t seconds = 0;
  // -1 is the mark for "no usable length", not a parsed number: the field said -5.
  EXPECT_EQ(bad.contentLength(), -1);
  EXPECT_FALSE(bad.lastModified(seconds));
}

TEST(HttpResponseHead, OnlyAWellFormedEntityTagIsTaken) {
  struct Case {
    std::string sent;
    bool taken;
  };
  // A tag needs both quotes and may be empty between them. The weak mark must be a capital W, and
  // an inner quote, a space or a tab spoils the tag. The last one is well formed, but at 302
  // characters it is too long.
  const Case cases[] = {
      {"\"5f3a-1b2c\"", true},
      {"W/\"weak\"", true},
      {"\"\"", true},
      {"unquoted", false},
      {"\"open", false},
      {"\"a\"b\"", false},
      {"\"with space\"", false},
      {"\"tab\there\"", false},
      {"w/\"lower\"", false},
      {"\"" + std::string(300, 'x') + "\"", false},
  };
  for (const Case& c : cases) {
    platform::HttpResponseHead head;
    head.addField("etag", c.sent);
    std::string tag;
    EXPECT_EQ(head.entityTag(tag), c.taken) << c.sent;
    if (c.taken) {
      // The tag comes back with its quotes and weak mark, so it can be sent to the server again
      // unchanged.
      EXPECT_EQ(tag, c.sent);
    }
  }
  std::string tag;
  EXPECT_FALSE(platform::HttpResponseHead().entityTag(tag));
}

TEST(HttpDate, WritesTheFixedFormWhateverTheLocale) {
  EXPECT_EQ(platform::HttpDate::format(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(platform::HttpDate::format(1445412480), "Wed, 21 Oct 2015 07:28:00 GMT");
  // 2000 is divisible by 400, so it has a leap day although it is a century year.
  EXPECT_EQ(platform::HttpDate::format(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
  EXPECT_EQ(platform::HttpDate::format(-1), "");
  // This is the first second of the year 10000, which no longer fits the four-digit year of the
  // fixed form. Like a time before 1970, it gives an empty string.
  EXPECT_EQ(platform::HttpDate::format(253402300800LL), "");
  // What we write, we read back.
  platform::HttpResponseHead head;
  head.addField("Last-Modified", platform::HttpDate::format(1700000000));
  std::int64_t seconds = 0;
  ASSERT_TRUE(head.lastModified(seconds));
  EXPECT_EQ(seconds, 1700000000);
}

TEST(HttpConnection, AnInterruptEndsTheWaitAtEveryStageOfAStalledServer) {
  // The time-out is far off and the server never trips it: only the
  // interrupt can end these waits.
  for (StallingServer::Stage stage :
       {StallingServer::Stage::connect, StallingServer::Stage::headers, StallingServer::Stage::body}) {
    // The server and the counter are declared before the callback that refers to them, and each
    // stage starts with fresh ones.
    StallingServer server(stage);
    HttpConnection connection;
    int asks = 0;
    // Once the server has answered as far as it goes (or, still connecting,
    // after a few polls), ask the connection to stop.
    connection.setInterrupt([&] {
      ++asks;
      // Turns true at the sixth poll at the earliest. Past the connecting stage it also waits
      // until the server reports a stalled client, so the interrupt lands in the stage under test.
      return stage == StallingServer::Stage::connect ? asks > 5 : server.stalled() > 0 && asks > 5;
    });
    bool sent = connection.send(server.url() + "/f", {}, 600000);
    // At this stage the head does arrive, so send succeeds and the interrupt has to end the wait
    // for the body. In the other two stages send itself is cut short.
    if (stage == StallingServer::Stage::body) {
      ASSERT_TRUE(sent) << connection.errorText();
      EXPECT_FALSE(connection.interrupted());
      HttpConnection::Body state;
      while ((state = connection.waitBody(1000)) != HttpConnection::Body::failed) {
        unsigned char byte = 0;
        // Data that has arrived must be taken out, or waitBody could go on reporting it instead of
        // waiting on the stalled server.
        if (state == HttpConnection::Body::data) connection.read(&byte, 1);
        ASSERT_NE(state, HttpConnection::Body::end);
      }
    } else {
      EXPECT_FALSE(sent);
    }
    EXPECT_TRUE(connection.interrupted()) << static_cast<int>(stage);
    EXPECT_EQ(connection.errorText(), "interrupted");
    // The interrupt is final for this connection: a later wait fails at once, even with no time to
    // wait.
    EXPECT_EQ(connection.waitBody(0), HttpConnection::Body::failed);
  }
}
