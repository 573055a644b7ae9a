/*
 * Hashes bytes that arrive in pieces, and files by feeding them through the same path. One OpenSSL
 * context lives as long as its object: the constructor allocates and arms it, updates add to it,
 * and finishing reads it out and arms it again. OfFile runs a fresh object through FeedPrefix,
 * which also serves a caller that wants bytes on disk added to its own running digest.
 */
#include "engine/platform/Sha256.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

#include "engine/platform/DiskAccess.h"

namespace Engine {

Sha256::Sha256() : _context(EVP_MD_CTX_new()) {
    if (!_context) throw std::bad_alloc();
    Reset();
}

Sha256::~Sha256() { EVP_MD_CTX_free(_context); }

void Sha256::Reset() { EVP_DigestInit_ex(_context, EVP_sha256(), nullptr); }

void Sha256::Update(const void* data, std::size_t size) {
    // An empty piece is skipped, so a null pointer with size 0 never reaches OpenSSL.
    if (size > 0) EVP_DigestUpdate(_context, data, size);
}

std::string Sha256::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(_context, digest, &length);
    // A finalised context takes no more data until it is initialised again.
    Reset();
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA3 becomes "a3".
        hex.push_back(Digits[digest[i] >> 4]);
        hex.push_back(Digits[digest[i] & 0xF]);
    }
    return hex;
}

bool Sha256::FeedPrefix(Sha256& digest, const std::filesystem::path& file, std::uint64_t length, DiskAccess& disk,
                        const std::atomic<bool>* abort) {
    const int fd = disk.OpenForReading(file);
    if (fd < 0) return false;
    std::vector<char> buffer(1024 * 1024);
    std::uint64_t left = length;
    bool complete = true;
    while (left > 0) {
        if (abort && abort->load(std::memory_order_acquire)) {
            complete = false;
            break;
        }
        const long long got =
            disk.Read(fd, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size())));
        // The file ended before `length` or the read failed. `digest` keeps what was fed so far,
        // so after false it must be reset or dropped.
        if (got <= 0) {
            complete = false;
            break;
        }
        digest.Update(buffer.data(), static_cast<std::size_t>(got));
        left -= static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    return complete;
}

std::optional<std::string> Sha256::OfFile(const std::filesystem::path& file, DiskAccess* disk,
                                          const std::atomic<bool>* abort) {
    DiskAccess& access = disk ? *disk : *DiskAccess::System();
    std::error_code error;
    // The size is taken once: a file that shrinks afterwards gives nullopt, one that grows is
    // hashed up to this size.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    Sha256 digest;
    if (!FeedPrefix(digest, file, size, access, abort)) return std::nullopt;
    return digest.FinishHex();
}

bool Sha256::IsHexDigest(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Sha256::Normalized(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace Engine
