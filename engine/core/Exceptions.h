#pragma once
// The error types the engine and the system raise. Expected outcomes (a failed
// download, an ad that was not ready) are values, not exceptions; these are for
// calls that break their contract and for failures of the platform.
//
//   throw Engine::ArgumentOutOfRangeException("index", "must be below the page count");
//   catch (const Engine::IOException& e) { if (e.kind() == Engine::IOErrorKind::DiskFull) ... }

#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call with an argument it does not accept.
class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

// An argument outside the range the call accepts; keeps the parameter's name.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(std::string paramName, const std::string& message)
        : ArgumentException(paramName + ": " + message), _paramName(std::move(paramName)) {}
    const std::string& paramName() const noexcept { return _paramName; }

private:
    std::string _paramName;
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
};

class IndexOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

class FormatException : public Exception {
public:
    using Exception::Exception;
};

class InvalidCastException : public Exception {
public:
    using Exception::Exception;
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

// Something that had to be set is missing; the message names it.
class NullReferenceException : public Exception {
public:
    using Exception::Exception;
};

enum class IOErrorKind { Generic, FileNotFound, DirectoryNotFound, DiskFull };

// The input/output family. The kind tells callers what to show the user.
class IOException : public Exception {
public:
    explicit IOException(const std::string& message, IOErrorKind kind = IOErrorKind::Generic)
        : Exception(message), _kind(kind) {}
    IOErrorKind kind() const noexcept { return _kind; }

private:
    IOErrorKind _kind;
};

class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& message) : IOException(message, IOErrorKind::FileNotFound) {}
};

class DirectoryNotFoundException : public IOException {
public:
    explicit DirectoryNotFoundException(const std::string& message)
        : IOException(message, IOErrorKind::DirectoryNotFound) {}
};

class DiskFullException : public IOException {
public:
    explicit DiskFullException(const std::string& message) : IOException(message, IOErrorKind::DiskFull) {}
};

// The platform refused access to a file or a resource.
class UnauthorizedAccessException : public Exception {
public:
    using Exception::Exception;
};

// Maps an errno value from a failed file operation onto the family above and throws.
[[noreturn]] void ThrowForErrno(int error, const std::string& what);

}  // namespace Engine
