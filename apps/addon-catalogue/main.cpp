// The application's entry point. For now it starts the host, runs a few frames
// and reports; the front end makes it the windowed application.
#include <cstdio>

#include "engine/core/Host.h"
#include "engine/core/Log.h"

int main() {
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Engine::Host host(Engine::HostServices{});
    for (int i = 0; i < 3; ++i) host.RunFrame();
    Engine::Log::Info("addon-catalogue: host started and ran {} frames", 3);
    return 0;
}
