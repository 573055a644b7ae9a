#pragma once
// A loopback TCP relay in front of a server of the test that closes chosen
// connections after an exact number of response body bytes, so a transfer from a
// real server is cut where the test says and never depends on timing: however fast
// the server writes, the client sees those bytes and then the end of the stream.
//
//   // The first GET of the file is cut at 10 %, later ones are relayed whole.
//   Testing::CuttingProxy proxy(serverPort, "/castle.mcaddon", {body.size() / 10});
//   std::string url = proxy.Url("/castle.mcaddon");
//   ... proxy.CutConnections() == 1 ...
//
// Only connections whose first request is a GET of the path count (a stray client of
// another test on the same machine changes nothing); on them the count starts after
// the first "\r\n\r\n" the server sends (the end of the response's headers).

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

class CuttingProxy {
public:
    // cutAfter[k]: the body bytes the k-th GET of `path` gets before its connection is closed.
    CuttingProxy(int upstreamPort, std::string path, std::vector<std::size_t> cutAfter);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return _port; }
    std::string Url(const std::string& path) const;
    // Connections whose first request was a GET of the path.
    int Connections() const { return _gets.load(); }
    // Connections closed by a cut (not by either end).
    int CutConnections() const { return _cut.load(); }
    // The Range header of each GET of the path, in arrival order ("" when none).
    std::vector<std::string> Ranges() const;

private:
    void AcceptLoop();
    void Relay(int client);

    int _upstreamPort;
    std::string _path;
    std::vector<std::size_t> _cutAfter;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _gets{0};
    std::atomic<int> _cut{0};
    mutable std::mutex _mutex;
    std::set<int> _open;
    std::vector<std::string> _ranges;
    std::vector<std::thread> _relays;
    std::thread _acceptor;
};

}  // namespace Testing
