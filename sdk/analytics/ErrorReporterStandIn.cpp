/*
 * Logs each error report, then stores it in a vector that one mutex guards for writers and readers
 * alike. Logging happens before the lock is taken, so a slow log does not hold up other threads.
 */
#include "sdk/analytics/ErrorReporterStandIn.h"

#include "engine/core/Log.h"
#include "sdk/analytics/ErrorReporting.h"

namespace Analytics {

void ErrorReporterStandIn::ReportError(const std::exception& error, const std::string& message) {
    ErrorReport report{ErrorReportForm::Error, ErrorReporting::TypeName(error), error.what(), message};
    // Must stay ahead of the push_back, which moves the strings out of report.
    Engine::Log::Info("analytics: error report: {}: {}", report.errorType, report.text);
    std::lock_guard lock(_mutex);
    _reports.push_back(std::move(report));
}

void ErrorReporterStandIn::ReportError(const std::string& condition, const std::string& stackTrace) {
    Engine::Log::Info("analytics: error report: {} ({})", condition, stackTrace);
    std::lock_guard lock(_mutex);
    _reports.push_back(ErrorReport{ErrorReportForm::Condition, {}, condition, stackTrace});
}

// Returns a copy, so the caller can walk it while other threads add reports.
std::vector<ErrorReport> ErrorReporterStandIn::Reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

std::size_t ErrorReporterStandIn::Count() const {
    std::lock_guard lock(_mutex);
    return _reports.size();
}

void ErrorReporterStandIn::Clear() {
    std::lock_guard lock(_mutex);
    _reports.clear();
}

}  // namespace Analytics
