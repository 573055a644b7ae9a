// addon-serve DIR [--port N] [--host ADDRESS] [--max-connections N] [--max-per-client N]
//                  [--idle-timeout S] [--head-timeout S] [--threads N]: serves the files of DIR over HTTP for the demo
// catalogue and the tests. It prints the address it listens on as its first line of
// standard output ("--port 0" picks a free port; an IPv6 address in brackets) and runs
// until SIGINT or SIGTERM. Bad arguments, a missing folder or an address it cannot
// listen on (a port in use included) are one line on standard error and exit status 2.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "StaticFileServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Serves the files of a folder over HTTP (streamed, HEAD with Content-Length)."};
    std::string folder;
    int port = 8080;
    std::string host = "127.0.0.1";
    ServerLimits limits;
    app.add_option("DIR", folder, "the folder to serve")->required();
    app.add_option("--port", port, "the port; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--host", host, "the address to listen on (0.0.0.0 or :: for every interface)");
    app.add_option("--max-connections", limits.maxConnections, "connections served at once; more are closed at once")
        ->check(CLI::Range(1U, 100000U));
    app.add_option("--max-per-client", limits.maxConnectionsPerClient,
                   "connections from one client address; more are closed; 0 is no cap")
        ->check(CLI::Range(0U, 100000U));
    app.add_option("--idle-timeout", limits.idleTimeoutSeconds, "seconds before a silent connection is closed")
        ->check(CLI::Range(1U, 3600U));
    app.add_option("--head-timeout", limits.headTimeoutSeconds,
                   "seconds a request's head may take, however it trickles")
        ->check(CLI::Range(1U, 3600U));
    app.add_option("--threads", limits.threads, "event loops; 0 is one per core it may run on, at most 8")
        ->check(CLI::Range(0U, 64U));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int shown = app.exit(e);
        return shown == 0 ? 0 : 2;
    }

    // The signals are taken by this thread alone; the server's threads, started below,
    // inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        StaticFileServer server(folder, limits);
        const int bound = server.Bind(host, port);
        const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        std::printf("addon-serve: serving %s at http://%s:%d/\n", folder.c_str(), shownHost.c_str(), bound);
        std::fflush(stdout);
        server.Start();
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
