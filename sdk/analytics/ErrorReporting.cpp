/*
 * Keeps the process's current error reporter in one mutex-guarded slot and turns exceptions into
 * readable text. Callers get shared ownership, so a reporter in use survives being replaced.
 */
#include "sdk/analytics/ErrorReporting.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "sdk/analytics/ErrorReporterStandIn.h"

namespace Analytics {
namespace {

struct Slot {
    std::mutex mutex;
    std::shared_ptr<IErrorReporter> reporter = std::make_shared<ErrorReporterStandIn>();
};

// The slot is built on first use, which makes it available even during static initialisation.
Slot& TheSlot() {
    static Slot slot;
    return slot;
}

}  // namespace

std::shared_ptr<IErrorReporter> ErrorReporting::Reporter() {
    Slot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    return slot.reporter;
}

std::shared_ptr<IErrorReporter> ErrorReporting::Install(std::shared_ptr<IErrorReporter> reporter) {
    if (!reporter) reporter = std::make_shared<ErrorReporterStandIn>();
    Slot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the previous reporter, which is what gets returned.
    std::swap(slot.reporter, reporter);
    return reporter;
}

std::string ErrorReporting::TypeName(const std::exception& error) {
    // Through the reference, typeid gives the thrown object's dynamic type, not std::exception.
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates with malloc; free accepts the null of a failed call.
    std::free(demangled);
    return name;
}

std::string ErrorReporting::StackTraceText(const std::exception& error, std::string_view caughtIn) {
    std::string text = TypeName(error) + ": " + error.what();
    if (!caughtIn.empty()) {
        text += "\n  at ";
        text += caughtIn;
    }
    return text;
}

}  // namespace Analytics
