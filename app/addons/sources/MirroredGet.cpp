/*
 * Fetches small files into memory, each address under a time limit, and checks the bytes before
 * they count as served. GetPinned and GetSigned take their addresses from the registered Mirrors,
 * wrap the try of one address in a FetchOne and leave the order and the stopping to TryInTurn. A
 * try reports only its MirrorTry; the bytes go through pointers to a result in the frame of the
 * waiting coroutine, which has to stay alive until TryInTurn ends.
 */
#include "app/addons/sources/MirroredGet.h"

#include <memory>

#include "engine/platform/Sha256.h"

namespace Addons {
namespace {

// "60 s", "300 ms".
std::string WaitText(std::chrono::milliseconds time) {
    // 60000 ms gives "60 s", but 1500 ms stays "1500 ms", so nothing is rounded away.
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s" : std::to_string(time.count()) + " ms";
}

// One address's try of GetPinned; the bytes go to `bytes`.
Engine::Task<MirrorTry> PinnedTry(std::string address, std::string sha256, std::uint64_t cap,
                                  std::chrono::milliseconds time, std::optional<std::string>* bytes) {
    TimedGet got = co_await GetWithin(std::move(address), {}, cap, time);
    MirrorTry outcome;
    outcome.result = ClassOf(got);
    // ClassOf lets a 304 pass, but it brings no body to hash, so here only a 200 will do.
    if (outcome.result == MirrorResult::Served && got.response.status != 200) outcome.result = MirrorResult::Refused;
    if (outcome.result != MirrorResult::Served) {
        outcome.why = "it " + DidNotCome(got, time);
        co_return outcome;
    }
    Engine::Sha256 digest;
    digest.Update(got.response.body.data(), got.response.body.size());
    if (digest.FinishHex() != Engine::Sha256::Normalized(sha256)) {
        // WrongBytes lets TryInTurn go on to the next address, even after the catalogue's own one;
        // Refused would end the turn there.
        outcome.result = MirrorResult::WrongBytes;
        outcome.why = "its bytes do not have the catalogue's SHA-256";
        co_return outcome;
    }
    *bytes = std::move(got.response.body);
    co_return outcome;
}

// One address's try of GetSigned; what came goes to `got`.
Engine::Task<MirrorTry> SignedTry(std::string address, Headers headers, std::uint64_t documentCap,
                                  std::uint64_t signatureCap, std::chrono::milliseconds time, const SignedCheck* check,
                                  SignedGet* got) {
    got->document = co_await GetWithin(address, std::move(headers), documentCap, time);
    // Every try shares `got`; without this the signature from an earlier address could stay beside
    // a newer document.
    got->signature = {};
    MirrorTry outcome;
    outcome.result = ClassOf(got->document);
    const long status = got->document.response.status;
    if (outcome.result == MirrorResult::Served && status != 200 && status != 304)
        outcome.result = MirrorResult::Refused;
    if (outcome.result != MirrorResult::Served) {
        outcome.why = "the catalogue " + DidNotCome(got->document, time);
        co_return outcome;
    }
    // The document has not changed, so there is nothing to check: the try serves with an empty
    // signature and `check` is not called.
    if (status == 304) co_return outcome;
    // The caller's headers are left out: a condition meant for the document could make the
    // signature answer 304, which counts as refused here.
    got->signature = co_await GetWithin(address + ".sig", {}, signatureCap, time);
    outcome.result = ClassOf(got->signature);
    if (outcome.result == MirrorResult::Served && got->signature.response.status != 200)
        outcome.result = MirrorResult::Refused;
    if (outcome.result != MirrorResult::Served) {
        const std::string text = DidNotCome(got->signature, time);
        // Without a time-out the text has a ": ", so "did not come: HTTP status 404" becomes "no
        // signature: HTTP status 404". The time-out text has none to cut at.
        outcome.why =
            got->signature.timedOut ? "the signature " + text : "no signature: " + text.substr(text.find(": ") + 2);
        co_return outcome;
    }
    if (auto why = (*check)(got->document.response.body, got->signature.response.body)) {
        outcome.result = MirrorResult::WrongBytes;
        outcome.why = *why;
    }
    co_return outcome;
}

}  // namespace

Engine::Task<PinnedGet> GetPinned(std::string url, std::string sha256, std::uint64_t cap,
                                  std::chrono::milliseconds time, std::string what) {
    const std::shared_ptr<Mirrors> mirrors = Mirrors::For(url);
    // Mirrors may be used because the digest proves the bytes, whoever sends them. Without a
    // registered set the address itself is the only one.
    std::vector<std::string> addresses =
        mirrors ? mirrors->AddressesFor(url, Mirrors::Pinned::ByDigest) : std::vector<std::string>{url};
    PinnedGet got;
    // The references point into this coroutine's frame, which outlives the tries because it awaits
    // TryInTurn below.
    FetchOne one = [&sha256, cap, time, &got](const std::string& address) {
        got.bytes.reset();
        return PinnedTry(address, sha256, cap, time, &got.bytes);
    };
    got.outcome = co_await TryInTurn(mirrors, std::move(addresses), std::move(what), std::move(one));
    // Callers can rely on `bytes` being set exactly when the outcome is Served.
    if (got.outcome.result != MirrorResult::Served) got.bytes.reset();
    co_return got;
}

Engine::Task<SignedGet> GetSigned(std::string url, Headers headers, std::uint64_t documentCap,
                                  std::uint64_t signatureCap, std::chrono::milliseconds time, SignedCheck check) {
    const std::shared_ptr<Mirrors> mirrors = Mirrors::For(url);
    // The catalogue's bytes are covered by its signature, which `check` verifies.
    std::vector<std::string> addresses =
        mirrors ? mirrors->AddressesFor(url, Mirrors::Pinned::ByDigest) : std::vector<std::string>{url};
    SignedGet got;
    // `headers` is copied for each try, so every address gets the same ones. Unless the outcome is
    // Served, `got` holds what the last address sent, while the outcome may tell of an earlier
    // one.
    FetchOne one = [&](const std::string& address) {
        return SignedTry(address, headers, documentCap, signatureCap, time, &check, &got);
    };
    const std::string what = url.substr(url.find_last_of('/') + 1) + " and its signature";
    got.outcome = co_await TryInTurn(mirrors, std::move(addresses), what, std::move(one));
    co_return got;
}

Engine::Task<TimedGet> GetWithin(std::string url, std::vector<std::pair<std::string, std::string>> headers,
                                 std::uint64_t cap, std::chrono::milliseconds time) {
    using Clock = std::chrono::steady_clock;
    const auto get = std::make_unique<Engine::HttpGet>(std::move(url), std::move(headers), cap);
    get->Start();
    // A steady clock, so that setting the system time neither cuts the wait short nor stretches
    // it.
    const Clock::time_point deadline = Clock::now() + time;
    auto done = [&get, deadline] { return get->IsDone() || Clock::now() >= deadline; };
    co_await Engine::WaitUntil(done);
    TimedGet got;
    // The transfer is asked again, not the clock: one that finished right at the deadline still
    // counts.
    if (!get->IsDone()) {
        got.timedOut = true;
        co_return got;  // the transfer is aborted with its HttpGet
    }
    got.response = get->response();
    co_return got;
}

MirrorResult ClassOf(const TimedGet& got) {
    // Completeness comes before the status, since an answer cut short may already carry a 200.
    if (got.timedOut || !got.response.completed) return MirrorResult::Unreachable;
    const long status = got.response.status;
    if (status >= 500 && status < 600) return MirrorResult::ServerError;
    if (status == 200 || status == 304) return MirrorResult::Served;
    return MirrorResult::Refused;
}

// Tests in the same order as ClassOf, because a timed-out get has only a default response to read.
// Callers put the subject in front, such as "it " or "the catalogue ".
std::string DidNotCome(const TimedGet& got, std::chrono::milliseconds time) {
    if (got.timedOut) return "did not come within " + WaitText(time);
    if (!got.response.completed) return "did not come: " + got.response.error;
    return "did not come: HTTP status " + std::to_string(got.response.status);
}

}  // namespace Addons
