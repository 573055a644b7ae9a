#pragma once
// The stand-in of the analytics service's error reporter: it keeps every report in
// memory (tests read them) and writes one information line per report to the host log.
// Thread-safe, since reports may come from any thread.
//
//   auto reporter = std::make_shared<Analytics::ErrorReporterStandIn>();
//   Analytics::ErrorReporting::Scope scope(reporter);
//   ... reporter->Reports()[0].form == Analytics::ErrorReportForm::Error ...

#include <mutex>
#include <string>
#include <vector>

#include "sdk/analytics/IErrorReporter.h"

namespace Analytics {

enum class ErrorReportForm { Error, Condition };

struct ErrorReport {
    ErrorReportForm form = ErrorReportForm::Error;
    // Error form: the error's type and its text; condition form: empty and the condition.
    std::string errorType;
    std::string text;
    // Error form: the accompanying text; condition form: the stack trace.
    std::string detail;
};

class ErrorReporterStandIn final : public IErrorReporter {
public:
    void ReportError(const std::exception& error, const std::string& message) override;
    void ReportError(const std::string& condition, const std::string& stackTrace) override;

    std::vector<ErrorReport> Reports() const;
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<ErrorReport> _reports;
};

}  // namespace Analytics
