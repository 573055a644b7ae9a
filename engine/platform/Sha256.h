#pragma once
// SHA-256 of a stream of data, through OpenSSL's EVP interface (which uses the
// processor's SHA instructions where it has them). A transfer feeds it the bytes it
// writes, so the digest of a download costs no second read of the file.
//
//   Engine::Sha256 digest;
//   digest.Update(data, size);            // as often as data comes
//   std::string hex = digest.FinishHex(); // 64 lowercase hex digits; the object starts over
//
//   std::optional<std::string> hex = Engine::Sha256::OfFile(path);  // nullopt: unreadable
//
// Not thread-safe: one thread at a time feeds one object.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace Engine {

class DiskAccess;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t size);
    // The digest of everything fed since the start (or the last Finish/Reset).
    std::string FinishHex();
    void Reset();

    // The digest of a whole file, read in large steps; nullopt when it cannot be read or
    // `abort` became true on the way. `disk` nullptr: the real file system.
    static std::optional<std::string> OfFile(const std::filesystem::path& file, DiskAccess* disk = nullptr,
                                             const std::atomic<bool>* abort = nullptr);
    // Feeds the first `length` bytes of `file` into `digest`; false when fewer could be read.
    static bool FeedPrefix(Sha256& digest, const std::filesystem::path& file, std::uint64_t length, DiskAccess& disk,
                           const std::atomic<bool>* abort = nullptr);

    // Whether `text` is 64 hex digits (either case).
    static bool IsHexDigest(std::string_view text);
    // Lowercase form of a hex digest, for comparisons.
    static std::string Normalized(std::string_view text);

private:
    evp_md_ctx_st* _context = nullptr;
};

}  // namespace Engine
