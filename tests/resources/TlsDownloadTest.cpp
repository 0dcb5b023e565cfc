// HTTPS through libcurl against a local TLS server whose CA is made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "kestrune/platform/Http.h"
#include "resources/HttpFileDownload.h"

using platform::HttpConnection;
namespace fs = std::filesystem;

namespace {

struct QuietServices : kestrune::DownloadServices {
  std::vector<int> seen;
  void notify(platform::HWND, int, int value) override { seen.push_back(value); }
  void sleepMs(int) override {}
  std::uint32_t nowMs() override { return 0; }
  bool quitPending() override { return false; }
};

class Tls : public ::testing::Test {
protected:
  void SetUp() override {
    secure.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("secret", "x/y"); });
    secure.start();
    useAuthorities(certificates.authority);
  }
  void TearDown() override { ::unsetenv(HttpConnection::caFileSetting); }
  static void useAuthorities(const std::string& file) {
    if (file.empty()) ::unsetenv(HttpConnection::caFileSetting);
    else ::setenv(HttpConnection::caFileSetting, file.c_str(), 1);
  }
  std::string fetch(const std::string& url, HttpConnection& connection) {
    if (!connection.send(url, {}, 5000)) return "";
    std::string body;
    unsigned char chunk[256];
    for (;;) {
      HttpConnection::Body state = connection.waitBody(50);
      if (state == HttpConnection::Body::data)
        body.append(reinterpret_cast<char*>(chunk), connection.read(chunk, sizeof chunk));
      if (state == HttpConnection::Body::end || state == HttpConnection::Body::failed) return body;
    }
  }

  TestCertificates certificates{"brinzel-tls"};
  TestHttpServer secure{TestHttpServer::Tls{certificates.certificate, certificates.key}};
};

TEST_F(Tls, VerifiesThePeerAgainstTheSystemStoreAndTheExtraAuthorities) {
  HttpConnection connection;
  EXPECT_EQ(fetch(secure.url() + "/f", connection), "secret") << connection.errorText();
  EXPECT_EQ(secure.requests().size(), 1u);

  // The system's store alone does not know the test's CA.
  useAuthorities("");
  EXPECT_FALSE(connection.send(secure.url() + "/f", {}, 5000));
  EXPECT_EQ(connection.errorCode(), 60) << connection.errorText();  // peer verification failed

  // Nor does another CA.
  TestCertificates other("brinzel-other");
  useAuthorities(other.authority);
  EXPECT_FALSE(connection.send(secure.url() + "/f", {}, 5000));
  EXPECT_EQ(connection.errorCode(), 60) << connection.errorText();

  useAuthorities("/nonexistent/ca.pem");
  EXPECT_FALSE(connection.send(secure.url() + "/f", {}, 5000));
  EXPECT_NE(connection.errorText().find("cannot read the CA file /nonexistent/ca.pem"), std::string::npos)
      << connection.errorText();
  EXPECT_EQ(secure.requests().size(), 1u);
}

TEST_F(Tls, TheCallersAuthoritiesComeBeforeTheUsersVariable) {
  TestCertificates other("brinzel-other");
  struct Case {
    const char* what;
    std::string chosen;  // setExtraAuthorities; empty: none chosen
    std::string variable;
    bool fetched;
  };
  const Case cases[] = {
      {"chosen, no variable", certificates.authority, "", true},
      {"chosen over a wrong variable", certificates.authority, other.authority, true},
      {"a wrong choice over the right variable", other.authority, certificates.authority, false},
      {"none chosen: the variable", "", certificates.authority, true},
  };
  for (const Case& c : cases) {
    useAuthorities(c.variable);
    HttpConnection connection;
    connection.setExtraAuthorities(c.chosen);
    EXPECT_EQ(fetch(secure.url() + "/f", connection) == "secret", c.fetched)
        << c.what << ": " << connection.errorText();
  }
  useAuthorities("");
  HttpConnection connection;
  connection.setExtraAuthorities("/nonexistent/chosen.pem");
  EXPECT_FALSE(connection.send(secure.url() + "/f", {}, 5000));
  EXPECT_NE(connection.errorText().find("cannot read the CA file /nonexistent/chosen.pem"), std::string::npos)
      << connection.errorText();
}

TEST_F(Tls, AnHttpsAddressNeverSpeaksPlainHttp) {
  TestHttpServer plain;
  plain.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("clear", "x/y"); });
  plain.start();
  HttpConnection connection;
  EXPECT_FALSE(connection.send("https://127.0.0.1:" + std::to_string(plain.port) + "/f", {}, 5000));
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(Tls, ARedirectFromHttpsToPlainHttpIsRefused) {
  TestHttpServer plain;
  plain.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("clear", "x/y"); });
  plain.start();
  secure.routes().Get("/down", [&](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", plain.url() + "/f");
  });
  secure.routes().Get("/across", [&](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", "/f");
  });
  const fs::path target = fs::temp_directory_path() / ("tls-" + std::to_string(::getpid()) + ".par");
  auto run = [&](const std::string& path) {
    auto services = std::make_unique<QuietServices>();
    QuietServices* seen = services.get();
    kestrune::HttpFileDownload job(nullptr, target.string(), path, "", "", secure.url() + "/", 1, std::move(services));
    job.run();
    return std::make_pair(seen->seen, job.errorText());
  };

  auto [reports, error] = run("/down");
  EXPECT_EQ(reports, std::vector<int>{101});
  EXPECT_NE(error.find("redirect from https to plain http refused [" + plain.url() + "/f]"), std::string::npos)
      << error;
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_FALSE(fs::exists(target));

  // Within https a redirect is followed as ever.
  auto [fine, none] = run("/across");
  EXPECT_EQ(fine, std::vector<int>{100}) << none;
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
  fs::remove(target);
  fs::remove(target.string() + ".sum");
}

}  // namespace
