#pragma once
// Where the system finds the error reporter. The process starts with an
// ErrorReporterStandIn; an Android build installs the real service's adapter at
// start-up, and tests install their own for the length of a scope.
//
//   Analytics::ErrorReporting::Reporter()->ReportError(error, text);
//   Analytics::ErrorReporting::Scope scope(std::make_shared<Analytics::ErrorReporterStandIn>());

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/analytics/IErrorReporter.h"

namespace Analytics {

class ErrorReporting {
public:
    static std::shared_ptr<IErrorReporter> Reporter();
    // Installs a reporter (nullptr: a fresh stand-in) and returns the one it replaces.
    static std::shared_ptr<IErrorReporter> Install(std::shared_ptr<IErrorReporter> reporter);

    // The stack-trace text the system sends with an error: C++ errors carry no trace,
    // so it names the error's type, its text and the operation that caught it.
    //   "Engine::DiskFullException: data/castle.mcaddon.part: No space left on device\n  at
    //   FileLoaderOnDevice.BeginDownloadingAddon"
    static std::string StackTraceText(const std::exception& error, std::string_view caughtIn);
    // The demangled type name of an error ("Engine::DiskFullException").
    static std::string TypeName(const std::exception& error);

    // Installs a reporter for its lifetime and puts the previous one back after.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<IErrorReporter> reporter) : _previous(Install(std::move(reporter))) {}
        ~Scope() { Install(std::move(_previous)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<IErrorReporter> _previous;
    };
};

}  // namespace Analytics
