#pragma once
// The sidecar of a partial download ("castle.mcaddon.part.json"): what the server said
// about the file whose first bytes the ".part" file holds, so that a later transfer
// can ask for the rest with Range and If-Range.
//
//   const ResumeRecordRead found = ReadResumeRecord(WebRequest::ResumeRecordPathFor(target));
//   if (found.record && found.record->HasValidator()) ...

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct ResumeRecord {
    std::string address;
    std::uint64_t totalSize = 0;  // 0: unknown
    std::string etag;             // a strong ETag, or empty
    std::string lastModified;
    std::uint64_t bytesWritten = 0;

    bool HasValidator() const { return !etag.empty() || !lastModified.empty(); }
    // The If-Range value: a strong ETag, else the date.
    std::string IfRange() const { return etag.empty() ? lastModified : etag; }
};

bool IsStrongEtag(std::string_view etag);

// The largest sidecar read; a record is a few hundred bytes.
inline constexpr std::uintmax_t kResumeRecordCap = 64 * 1024;

// The record a sidecar's text holds: a JSON object of the fields above, each missing
// one at its default; nullopt for any other text (a weak ETag reads as none).
std::optional<ResumeRecord> ParseResumeRecord(std::string_view text);

// What was found beside a partial file.
struct ResumeRecordRead {
    std::optional<ResumeRecord> record;  // nullopt: no record to trust
    std::string unreadable;              // why a sidecar that is there could not be read, or empty
};

// Read as every input file is (ReadRegularFile): a FIFO, a device or a file past the cap
// is refused at once, not waited on for a writer nor read without end.
ResumeRecordRead ReadResumeRecord(const std::filesystem::path& file);

}  // namespace Engine
