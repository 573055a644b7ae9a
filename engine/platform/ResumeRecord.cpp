/*
 * Turns a sidecar's JSON into a record and decides which validator a resumed transfer may send.
 * Text is read under a cap, then parsed; bad content or an unreadable file comes back as a value,
 * not an exception.
 */
#include "engine/platform/ResumeRecord.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/platform/RegularFile.h"

namespace Engine {

// The size test rejects a lone quote, which would be its own front and back; W/"a" fails on its
// first character.
bool IsStrongEtag(std::string_view etag) { return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"'; }

std::string ResumeRecord::IfRange() const {
    if (!etag.empty()) return IsStrongEtag(etag) ? etag : std::string();
    return lastModifiedStrong ? lastModified : std::string();
}

std::optional<ResumeRecord> ParseResumeRecord(std::string_view text) {
    // nlohmann would end the text at a NUL byte and take what stood before it.
    if (text.size() > kResumeRecordCap || text.find('\0') != std::string_view::npos) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    ResumeRecord record;
    // value() defaults only a missing key; one of the wrong type, such as "totalSize": "12",
    // throws and voids the whole record.
    try {
        record.address = json.value("address", "");
        record.totalSize = json.value("totalSize", std::uint64_t{0});
        record.etag = json.value("etag", "");
        record.lastModified = json.value("lastModified", "");
        record.lastModifiedStrong = json.value("lastModifiedStrong", false);
        record.bytesWritten = json.value("bytesWritten", std::uint64_t{0});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return record;
}

ResumeRecordRead ReadResumeRecord(const std::filesystem::path& file) {
    ResumeRecordRead read;
    std::string text;
    try {
        text = ReadRegularFile(file, kResumeRecordCap);
    } catch (const FileNotFoundException&) {
        return read;
    } catch (const std::exception& e) {
        read.unreadable = e.what();
        return read;
    }
    // Malformed text leaves both fields empty, just as a missing sidecar does.
    read.record = ParseResumeRecord(text);
    return read;
}

}  // namespace Engine
