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
    std::string etag;             // as the server sent it, a weak one (W/"...") included
    std::string lastModified;
    // The date is a strong validator: the response's Date was at least one second after it.
    bool lastModifiedStrong = false;
    std::uint64_t bytesWritten = 0;

    bool HasValidator() const { return !IfRange().empty(); }
    // The If-Range value (RFC 9110 13.1.5): a strong ETag; the date only when no entity
    // tag at all is held and the date is strong; otherwise none, and the transfer cannot
    // be continued: a weak validator would let a file changed within the same second, or
    // one of the same weak tag, be spliced onto the old one's first bytes.
    std::string IfRange() const;
};

bool IsStrongEtag(std::string_view etag);

// The largest sidecar read; a record is a few hundred bytes.
inline constexpr std::uintmax_t kResumeRecordCap = 64 * 1024;

// The record a sidecar's text holds: a JSON object of the fields above, each missing
// one at its default (a date is weak unless the record says otherwise); nullopt for
// any other text.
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
