#pragma once
// Small files of a served catalogue fetched into memory through its mirrors: one GET
// within a real-time limit, and what it means for the next mirror.
//
//   Addons::TimedGet got = co_await Addons::GetWithin(address, {}, cap, std::chrono::seconds(60));
//   Addons::MirrorResult result = Addons::ClassOf(got);   // Served for a 200 or a 304
//   std::string why = Addons::DidNotCome(got, time);      // "did not come: HTTP status 404"
//
// GetPinned and GetSigned try each address of the catalogue's mirrors (Mirrors::For)
// in turn; the bytes of a mirror that fail their digest or signature are refused and
// the next address is tried.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/addons/sources/Mirrors.h"
#include "engine/core/Task.h"
#include "engine/platform/HttpGet.h"

namespace Addons {

struct TimedGet {
    Engine::HttpGet::Response response;
    // Nothing complete came within the time; the transfer was aborted.
    bool timedOut = false;
};

// One GET; destroying the task on its way aborts the transfer and waits for its worker.
Engine::Task<TimedGet> GetWithin(std::string url, std::vector<std::pair<std::string, std::string>> headers,
                                 std::uint64_t cap, std::chrono::milliseconds time);

// Unreachable for a time-out or an answer that did not come whole (a broken
// connection, a body past the cap), ServerError for a 5xx, Served for a 200 or a 304,
// Refused for any other status.
MirrorResult ClassOf(const TimedGet& got);

// "did not come within 60 s", "did not come: HTTP status 503", "did not come: ERROR".
std::string DidNotCome(const TimedGet& got, std::chrono::milliseconds time);

using Headers = std::vector<std::pair<std::string, std::string>>;

// A file whose SHA-256 the signed catalogue gives (64 hex digits), into memory: its
// bytes, or nullopt with the last try's reason in `outcome.why` ("it did not come
// within 60 s", "it did not come: HTTP status 404", "its bytes do not have the
// catalogue's SHA-256"). `what` names it in the log.
struct PinnedGet {
    std::optional<std::string> bytes;
    MirrorTry outcome;
};
Engine::Task<PinnedGet> GetPinned(std::string url, std::string sha256, std::uint64_t cap,
                                  std::chrono::milliseconds time, std::string what);

// A signed document and its signature (the document's address with ".sig") from the
// same address. A try serves when the document answers 304, or when both come whole
// with a 200 and `check(document, signature)` finds nothing wrong (nullopt); what it
// finds wrong refuses that address's bytes and the next one is tried. The last
// try's reason is in `outcome.why`: "the catalogue did not come within 60 s", "the
// catalogue did not come: HTTP status 404", "the signature did not come within 60 s",
// "no signature: HTTP status 404", or what `check` said.
struct SignedGet {
    TimedGet document;
    TimedGet signature;
    MirrorTry outcome;
};
using SignedCheck =
    std::function<std::optional<std::string>(const std::string& document, const std::string& signature)>;
Engine::Task<SignedGet> GetSigned(std::string url, Headers headers, std::uint64_t documentCap,
                                  std::uint64_t signatureCap, std::chrono::milliseconds time, SignedCheck check);

}  // namespace Addons
