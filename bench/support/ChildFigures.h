#pragma once
// A measurement run in a child process, so that each size starts from a fresh heap
// and its resident memory is its own: the child reports "name value" lines through a
// pipe, and the parent reads them back.
//
//   Bench::Figures figures = Bench::InChild([&] { return Bench::Figures{{"ms", Measure()}}; });

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

namespace Bench {

using Figures = std::map<std::string, double>;

template <class Measure>
Figures InChild(Measure measure) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string text;
        for (const auto& [name, value] : measure()) text += name + " " + std::to_string(value) + "\n";
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Figures figures;
    std::istringstream in(text);
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

}  // namespace Bench
