#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A certificate authority made for one test run, and a certificate for
// 127.0.0.1 signed by it, made with the openssl tool in a fresh folder.
// Nothing of it outlives the test.
struct TestCertificates {
  std::filesystem::path folder;
  std::string authority;    // the CA's certificate (PEM)
  std::string certificate;  // the server's
  std::string key;

  explicit TestCertificates(const std::string& name) {
    folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    authority = (folder / "ca.pem").string();
    certificate = (folder / "server.pem").string();
    key = (folder / "server.key").string();
    const std::string in = "cd '" + folder.string() + "' && ";
    run(in +
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=" +
        name +
        " test CA' -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign");
    run(in +
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key "
        "-out server.csr -subj /CN=127.0.0.1");
    run(in +
        "printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > server.ext && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile server.ext -out server.pem");
  }
  ~TestCertificates() { std::filesystem::remove_all(folder); }
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

private:
  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
  }
};
