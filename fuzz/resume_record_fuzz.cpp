// Feeds arbitrary bytes to the resume sidecar's parser, which reads what an earlier
// transfer (or anyone with access to the data folder) left beside a partial file. A
// record it accepts asks to continue only with a strong validator (a strong ETag, or a
// strong date when it holds no ETag at all), and written back as the transfer writes
// it and parsed again, it is the same record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/ResumeRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = Engine::ParseResumeRecord(text);
    if (!record) return 0;
    const std::string ifRange = record->IfRange();
    if (!ifRange.empty() && ifRange != record->etag && !(record->etag.empty() && record->lastModifiedStrong))
        __builtin_trap();
    if (ifRange == record->etag && !ifRange.empty() && !Engine::IsStrongEtag(ifRange)) __builtin_trap();
    if (record->HasValidator() != !ifRange.empty()) __builtin_trap();
    std::string again;
    try {
        again = nlohmann::json{{"address", record->address},
                               {"totalSize", record->totalSize},
                               {"etag", record->etag},
                               {"lastModified", record->lastModified},
                               {"lastModifiedStrong", record->lastModifiedStrong},
                               {"bytesWritten", record->bytesWritten}}
                    .dump();
    } catch (const nlohmann::json::type_error&) {
        return 0;  // a text that is not UTF-8 cannot be written back; the transfer's own never is
    }
    const auto reread = Engine::ParseResumeRecord(again);
    if (!reread || reread->address != record->address || reread->totalSize != record->totalSize ||
        reread->etag != record->etag || reread->lastModified != record->lastModified ||
        reread->lastModifiedStrong != record->lastModifiedStrong || reread->bytesWritten != record->bytesWritten)
        __builtin_trap();
    return 0;
}
