#pragma once
// The analytics service's error reporter, as the system uses it: unexpected failures
// of fetching, opening and consent go to it with their stack-trace text. Two forms:
// an error with an accompanying text (the system passes the error's stack-trace
// text), and a condition text with a stack-trace text.
//
//   Analytics::ErrorReporting::Reporter()->ReportError(error, Analytics::ErrorReporting::StackTraceText(error,
//   "AddonLoader.OpenAddon")); Analytics::ErrorReporting::Reporter()->ReportError("HTTP/1.1 500 Internal Server Error",
//   "ProtocolError");

#include <exception>
#include <string>

namespace Analytics {

class IErrorReporter {
public:
    virtual ~IErrorReporter() = default;
    virtual void ReportError(const std::exception& error, const std::string& message) = 0;
    virtual void ReportError(const std::string& condition, const std::string& stackTrace) = 0;
};

}  // namespace Analytics
