/*
 * Serialises a filled Layout into zip header bytes, each function only appending fields to a
 * Record in the format's order. The order of calls matters: DosTime comes before any offset is
 * worked out, since hasUnixTime changes the local header's length, and the CRC must be set before
 * either header is built. AppendEnd comes last, once the central headers' total size is known.
 */
#include "app/authoring/ZipRecords.h"

#include <sys/stat.h>

#include <limits>

namespace Assets::Scripts::EditorScripts::ZipRecords {

void DosTime(std::time_t modified, Layout& layout) {
    layout.hasUnixTime =
        modified >= std::numeric_limits<std::int32_t>::min() && modified <= std::numeric_limits<std::int32_t>::max();
    layout.unixTime = layout.hasUnixTime ? static_cast<std::int32_t>(modified) : 0;
    std::tm local{};
    if (::localtime_r(&modified, &local) == nullptr || local.tm_year < 80) {
        layout.dosDate = (1u << 5) | 1u;  // 1980-01-01, the earliest the format holds.
        layout.dosTime = 0;
        return;
    }
    if (local.tm_year > 80 + 127) {
        // 2107-12-31 23:59:58, the latest: a later year would wrap round its seven bits.
        layout.dosDate = static_cast<std::uint16_t>((127u << 9) | (12u << 5) | 31u);
        layout.dosTime = static_cast<std::uint16_t>((23u << 11) | (59u << 5) | 29u);
        return;
    }
    // Year since 1980 from bit 9, month from bit 5, day in the low five bits: 2024-03-15 gives 44,
    // 3 and 15, so 0x586F.
    layout.dosDate =
        static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Five bits remain for the seconds, so they are halved and an odd second is lost: 13:45:31 is
    // kept as 13:45:30.
    layout.dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

namespace {

void AppendUnixTime(Record& record, const Layout& layout) {
    if (!layout.hasUnixTime) return;
    // Flags: bit 0, the modification time alone.
    record.U16(0x5455).U16(unixTimeExtraSize - 4);
    record.U8(1).U32(static_cast<std::uint32_t>(layout.unixTime));
}

}  // namespace

// The result must be exactly LocalHeaderSize() bytes long, because the entry's data is placed at
// dataOffset, counted from that size.
Record LocalHeader(const Layout& layout) {
    Record record;
    record.U32(0x04034b50).U16(layout.Version()).U16(layout.flags).U16(0).U16(layout.dosTime).U16(layout.dosDate);
    record.U32(layout.crc);
    // Stored data has equal packed and unpacked sizes, so one value fills both fields. 0xFFFFFFFF
    // sends readers to the 64-bit extra field, which is why a size of exactly that value needs it
    // too.
    const std::uint64_t size32 = layout.SizeNeeds64() ? classicLimit : layout.size;
    record.U32(size32).U32(size32).U16(layout.entry->name.size()).U16(layout.LocalExtraSize());
    record.Bytes(layout.entry->name);
    if (layout.SizeNeeds64()) record.U16(0x0001).U16(16).U64(layout.size).U64(layout.size);
    AppendUnixTime(record, layout);
    return record;
}

void AppendCentralHeader(Record& record, const Layout& layout) {
    const bool size64 = layout.SizeNeeds64(), offset64 = layout.OffsetNeeds64();
    // A small entry starting past 4 GiB needs the offset alone: 4 + 8 = 12 bytes, or 21 with the
    // timestamp.
    const auto zip64Extra =
        static_cast<std::uint16_t>((size64 || offset64) ? 4 + (size64 ? 16 : 0) + (offset64 ? 8 : 0) : 0);
    const auto extra = static_cast<std::uint16_t>(zip64Extra + (layout.hasUnixTime ? unixTimeExtraSize : 0));
    const std::uint64_t size32 = size64 ? classicLimit : layout.size;
    record.U32(0x02014b50).U16(madeByUnix | versionZip64).U16(layout.Version()).U16(layout.flags).U16(0);
    record.U16(layout.dosTime).U16(layout.dosDate).U32(layout.crc).U32(size32).U32(size32);
    record.U16(layout.entry->name.size()).U16(extra).U16(0).U16(0).U16(0).U32((S_IFREG | 0644u) << 16);
    record.U32(offset64 ? classicLimit : layout.headerOffset).Bytes(layout.entry->name);
    if (zip64Extra > 0) {
        record.U16(0x0001).U16(zip64Extra - 4);
        // Readers expect only the values whose classic field holds the limit, sizes before offset.
        if (size64) record.U64(layout.size).U64(layout.size);
        if (offset64) record.U64(layout.headerOffset);
    }
    AppendUnixTime(record, layout);
}

void AppendEnd(Record& record, std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize) {
    const bool needs64 = entries >= 0xFFFF || directoryOffset >= classicLimit || directorySize >= classicLimit;
    if (needs64) {
        // Holds only if these records directly follow the central headers in the file.
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        record.U32(0x06064b50).U64(44).U16(madeByUnix | versionZip64).U16(versionZip64).U32(0).U32(0);
        record.U64(entries).U64(entries).U64(directorySize).U64(directoryOffset);
        record.U32(0x07064b50).U32(0).U64(zip64EndOffset).U32(1);
    }
    const std::uint64_t entries16 = needs64 ? 0xFFFF : entries;
    record.U32(0x06054b50).U16(0).U16(0).U16(entries16).U16(entries16);
    record.U32(needs64 ? classicLimit : directorySize).U32(needs64 ? classicLimit : directoryOffset).U16(0);
}

}  // namespace Assets::Scripts::EditorScripts::ZipRecords
