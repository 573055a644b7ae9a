/*
 * Makes a key and certificate in a temporary folder, then serves one body over https from its own
 * thread. The constructor returns only once the server loop runs.
 */
#include "support/TlsTestServer.h"

#include <stdexcept>

#include <httplib.h>

#include "engine/platform/Process.h"

namespace Testing {

TlsTestServer::TlsTestServer(std::string body) {
    _certificate = _folder.path() / "certificate.pem";
    const auto key = _folder.path() / "key.pem";
    // The alternative name carries the IP address because clients check a numeric host against it.
    const Engine::ProcessResult made =
        Engine::RunProcess({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                            "-keyout", key.string(), "-out", _certificate.string()});
    if (!made.started || made.exitStatus != 0)
        throw std::runtime_error("TlsTestServer: openssl could not make a certificate");
    _server = std::make_unique<httplib::SSLServer>(_certificate.c_str(), key.c_str());
    if (!_server->is_valid()) throw std::runtime_error("TlsTestServer: the certificate was refused");
    // The handler outlives the constructor, so it takes the body over.
    _server->Get(R"(/.*)", [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    // Binding before the thread starts fixes the port for Url and lets a failure throw while no
    // thread needs joining.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("TlsTestServer: cannot listen");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() before the loop runs would be lost, and the destructor would wait forever.
    while (!_server->is_running()) std::this_thread::yield();
}

TlsTestServer::~TlsTestServer() {
    // Stopping ends the listening loop, without which the join would not return.
    _server->stop();
    _thread.join();
}

std::string TlsTestServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace Testing
