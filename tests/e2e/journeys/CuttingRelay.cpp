// The loopback relay of the transfer tests as a program, for the journeys that drive
// the real application against real servers:
//
//   cutting-relay UPSTREAM_PORT PATH [CUT...]
//
// relays 127.0.0.1:PORT (printed as "port PORT" once it listens) to the upstream port,
// and closes the k-th GET of PATH after CUT[k] body bytes (later GETs are whole). On
// SIGTERM or SIGINT it prints one "get K range=RANGE" line per GET of the path and
// "cut N", and ends.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "support/CuttingProxy.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cutting-relay UPSTREAM_PORT PATH [CUT...]\n");
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked before the relay's threads start, so that they inherit the mask.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        std::vector<std::size_t> cuts;
        for (int i = 3; i < argc; ++i) cuts.push_back(std::stoull(argv[i]));
        Testing::CuttingProxy relay(std::stoi(argv[1]), argv[2], cuts);
        std::printf("port %d\n", relay.port());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
        const auto ranges = relay.Ranges();
        for (std::size_t i = 0; i < ranges.size(); ++i) std::printf("get %zu range=%s\n", i + 1, ranges[i].c_str());
        std::printf("cut %d\n", relay.CutConnections());
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cutting-relay: %s\n", e.what());
        return 1;
    }
    return 0;
}
