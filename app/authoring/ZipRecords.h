#pragma once
// The records of a zip archive with stored entries, byte for byte as the format lays
// them out (little-endian fields): the local header before each entry's data, the
// central directory's header of each entry, and the end records, with the format's
// 64-bit records where a size, an offset or the number of entries needs them.
// StoredZipWriter places them; nothing here touches a file.
//
//   ZipRecords::Layout layout{&entry, size};
//   ZipRecords::DosTime(info.st_mtime, layout);
//   const ZipRecords::Record header = ZipRecords::LocalHeader(layout);

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "app/authoring/StoredZipWriter.h"

namespace Assets::Scripts::EditorScripts::ZipRecords {

constexpr std::uint32_t classicLimit = 0xFFFFFFFFu;
constexpr std::uint16_t utf8NameFlag = 1u << 11;
constexpr std::uint16_t versionClassic = 20;
constexpr std::uint16_t versionZip64 = 45;
constexpr std::uint16_t madeByUnix = 3u << 8;
constexpr std::uint16_t unixTimeExtraSize = 9;  // tag, size, flags, modification time

// Little-endian record fields, as the format has them.
class Record {
public:
    Record& U8(std::uint64_t value) { return Put(value, 1); }
    Record& U16(std::uint64_t value) { return Put(value, 2); }
    Record& U32(std::uint64_t value) { return Put(value, 4); }
    Record& U64(std::uint64_t value) { return Put(value, 8); }
    Record& Bytes(const std::string& bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return _bytes; }
    std::size_t size() const { return _bytes.size(); }

private:
    Record& Put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) _bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> _bytes;
};

struct Layout {
    const StoredZipWriter::Entry* entry = nullptr;
    std::uint64_t size = 0;
    std::uint16_t dosTime = 0, dosDate = 0;
    // The modification time in seconds from 1970 (UTC) for the extended-timestamp extra
    // field (0x5455), which readers prefer to the local DOS time; none when it does not
    // fit the field's signed 32 bits.
    bool hasUnixTime = false;
    std::int32_t unixTime = 0;
    std::uint16_t flags = 0;
    std::uint64_t headerOffset = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t crc = 0;

    bool SizeNeeds64() const { return size >= classicLimit; }
    bool OffsetNeeds64() const { return headerOffset >= classicLimit; }
    std::uint16_t Version() const { return SizeNeeds64() || OffsetNeeds64() ? versionZip64 : versionClassic; }
    std::size_t LocalHeaderSize() const { return 30 + entry->name.size() + LocalExtraSize(); }
    std::size_t LocalExtraSize() const {
        return std::size_t{SizeNeeds64() ? 20u : 0u} + std::size_t{hasUnixTime ? unixTimeExtraSize : 0u};
    }
};

// The modification time as the format keeps it: the DOS date and time in local time,
// held to the years it has (1980-01-01 00:00:00 to 2107-12-31 23:59:58), and the same
// time in UTC for the extended-timestamp field where it fits.
void DosTime(std::time_t modified, Layout& layout);
Record LocalHeader(const Layout& layout);
void AppendCentralHeader(Record& record, const Layout& layout);
void AppendEnd(Record& record, std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize);

}  // namespace Assets::Scripts::EditorScripts::ZipRecords
