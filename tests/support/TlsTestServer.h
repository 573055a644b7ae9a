#pragma once
// An https server on 127.0.0.1 with a freshly made self-signed certificate (made with
// the openssl command), for the tests that prove certificates are checked. It serves
// one body at every path.
//
//   Testing::TlsTestServer server("secret bytes");
//   request(server.Url("/a.bin"))                     // fails: the certificate is not trusted
//   options.caBundle = server.CertificateFile();      // trusted now: succeeds

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/TestHost.h"

namespace httplib {
class SSLServer;
}

namespace Testing {

class TlsTestServer {
public:
    explicit TlsTestServer(std::string body);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::string Url(const std::string& path) const;
    const std::filesystem::path& CertificateFile() const { return _certificate; }

private:
    TemporaryFolder _folder;
    std::filesystem::path _certificate;
    std::unique_ptr<httplib::SSLServer> _server;
    int _port = 0;
    std::thread _thread;
};

}  // namespace Testing
