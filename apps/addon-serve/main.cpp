// addon-serve DIR [--port N] [--host ADDRESS]: serves the files of DIR over HTTP for
// the demo catalogue and the tests. It prints the address it listens on as its first
// line of standard output ("--port 0" picks a free port) and runs until SIGINT or
// SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "StaticFileServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Serves the files of a folder over HTTP (streamed, HEAD with Content-Length)."};
    std::string folder;
    int port = 8080;
    std::string host = "127.0.0.1";
    app.add_option("DIR", folder, "the folder to serve")->required();
    app.add_option("--port", port, "the port; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--host", host, "the address to listen on");
    CLI11_PARSE(app, argc, argv);

    // The signals are taken by one thread that stops the server; every other thread
    // (the server's workers included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        StaticFileServer server(folder);
        const int bound = server.Bind(host, port);
        std::printf("addon-serve: serving %s at http://%s:%d/\n", folder.c_str(), host.c_str(), bound);
        std::fflush(stdout);
        std::thread stopper([&server, stopSignals] {
            int signalNumber = 0;
            sigwait(&stopSignals, &signalNumber);
            server.Stop();
        });
        server.Run();
        // Run also ends when listening fails; wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
