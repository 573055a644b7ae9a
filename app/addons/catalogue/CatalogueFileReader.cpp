#include "app/addons/catalogue/CatalogueFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <simdjson.h>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/AddonPageDataReader.h"
#include "app/addons/catalogue/CatalogueRecordFields.h"
#include "app/localization/LanguageCode.h"
#include "engine/platform/FileDescriptor.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"
#include "engine/scene/SceneLoader.h"

namespace Addons {
namespace {

// Thrown inside the fast path when the general reader is to decide.
struct Decline {};

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Around the list: the object, its Version and whatever else the file holds there.
constexpr std::size_t kMostOutsideBytes = 64 * 1024;

std::string_view String(simdjson::dom::element value) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) throw Decline{};
    return text;
}

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A list of {"Language": CODE, "Item": TEXT}, one text a language.
std::vector<Localization::LocalizedString> Texts(simdjson::dom::element value) {
    simdjson::dom::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) throw Decline{};
    std::vector<Localization::LocalizedString> texts;
    texts.reserve(list.size());
    for (const simdjson::dom::element entry : list) {
        simdjson::dom::object object;
        if (entry.get_object().get(object) != simdjson::SUCCESS) throw Decline{};
        bool hasLanguage = false;
        bool hasItem = false;
        std::int64_t language = 0;
        std::string_view item;
        for (const auto field : object) {
            if (field.key == "Language" && !hasLanguage) {
                hasLanguage = true;
                if (field.value.get_int64().get(language) != simdjson::SUCCESS) throw Decline{};
                if (language < 0 || language > 1000 || !Localization::IsKnownLanguageCode(static_cast<int>(language)))
                    throw Decline{};
            } else if (field.key == "Item" && !hasItem) {
                hasItem = true;
                item = String(field.value);
                if (HasNul(item)) throw Decline{};
            } else {
                throw Decline{};
            }
        }
        if (!hasLanguage || !hasItem) throw Decline{};
        const auto code = static_cast<Localization::LanguageCode>(language);
        for (const auto& text : texts)
            if (text.Language == code) throw Decline{};
        texts.push_back({code, std::string(item)});
    }
    return texts;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Builds records from their parsed form, by the rules of AddonPageDataReader::Read.
class RecordBuilder {
public:
    explicit RecordBuilder(Engine::LoadContext& context) : _context(context) {}

    AddonPageDataPtr Build(simdjson::dom::element record) {
        simdjson::dom::object object;
        if (record.get_object().get(object) != simdjson::SUCCESS) throw Decline{};
        std::array<simdjson::dom::element, kRecordFieldCount> fields;
        unsigned present = 0;
        for (const auto field : object) {
            const int at = RecordFieldOf(field.key);
            if (at < 0 || (present & (1u << at)) != 0) throw Decline{};
            present |= 1u << at;
            fields[static_cast<unsigned>(at)] = field.value;
        }
        auto has = [&](RecordField field) { return (present & (1u << field)) != 0; };
        for (const RecordField required :
             {kAddonName, kModMainImage, kLocalizedDescriptions, kImages, kRewardAdType, kFileSize, kIsLoadFromServer})
            if (!has(required)) throw Decline{};

        auto data = std::make_shared<AddonPageData>();
        data->AddonName = Texts(fields[kAddonName]);
        if (data->AddonName.empty()) throw Decline{};
        data->ModMainImage = Picture(String(fields[kModMainImage]));
        data->LocalizedDescriptions = Texts(fields[kLocalizedDescriptions]);
        simdjson::dom::array images;
        if (fields[kImages].get_array().get(images) != simdjson::SUCCESS || images.size() == 0) throw Decline{};
        data->Images.reserve(images.size());
        for (const simdjson::dom::element image : images) data->Images.push_back(Picture(String(image)));
        if (has(kSupportedVersions) && !fields[kSupportedVersions].is_null()) {
            const std::string_view versions = String(fields[kSupportedVersions]);
            if (HasNul(versions)) throw Decline{};
            data->SupportedVersions = versions;
        }
        std::int64_t reward = 0;
        if (fields[kRewardAdType].get_int64().get(reward) != simdjson::SUCCESS || (reward != 0 && reward != 1))
            throw Decline{};
        data->RewardAdType = static_cast<RewardAdType>(reward);
        data->FileSize = String(fields[kFileSize]);
        if (!AddonPageDataReader::IsShownSize(data->FileSize)) throw Decline{};
        if (fields[kIsLoadFromServer].get_bool().get(data->IsLoadFromServer) != simdjson::SUCCESS) throw Decline{};
        const bool server = data->IsLoadFromServer;
        if (has(kModFileName)) {
            data->ModFileName = String(fields[kModFileName]);
        } else if (!server) {
            throw Decline{};
        }
        if ((!data->ModFileName.empty() || !server) && !AddonFileName::IsSafe(data->ModFileName)) throw Decline{};
        if (has(kServerPathToMod)) {
            data->ServerPathToMod = String(fields[kServerPathToMod]);
        } else if (server) {
            throw Decline{};
        }
        if (server && (!Engine::Url::IsWebAddress(data->ServerPathToMod) ||
                       !AddonFileName::IsSafe(AddonFileName::LastPathSegmentIn(data->ServerPathToMod))))
            throw Decline{};
        if (has(kSha256)) {
            data->Sha256 = String(fields[kSha256]);
            if (!Engine::Sha256::IsHexDigest(data->Sha256)) throw Decline{};
        }
        if (has(kAdded)) {
            data->Added = String(fields[kAdded]);
            if (!AddonPageDataReader::IsIsoDate(data->Added)) throw Decline{};
        }
        return data;
    }

private:
    // Pictures repeat from record to record: each path is read once.
    Engine::SpritePtr Picture(std::string_view path) {
        if (path.empty()) throw Decline{};
        if (auto it = _pictures.find(path); it != _pictures.end()) return it->second;
        Engine::SpritePtr sprite = AddonPageDataReader::ReadPicturePath(std::string(path), _context);
        _pictures.emplace(std::string(path), sprite);
        return sprite;
    }

    Engine::LoadContext& _context;
    std::unordered_map<std::string, Engine::SpritePtr, TextHash, std::equal_to<>> _pictures;
};

// The bytes of 64 of the text that are quotes, backslashes, opening and closing
// brackets, as bits (bit i for byte i).
struct ByteClasses {
    std::uint64_t quote = 0;
    std::uint64_t backslash = 0;
    std::uint64_t open = 0;
    std::uint64_t close = 0;
};

ByteClasses Classify(const char* bytes) {
    ByteClasses classes;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // '{' and '[' differ in one bit, as do '}' and ']'.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    // Written out for each 16 bytes, so that every shift is a constant.
    auto part = [&](unsigned shift) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + shift));
        const __m128i folded = _mm_or_si128(v, caseBit);
        auto bits = [&](__m128i equal) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal))) << shift;
        };
        classes.quote |= bits(_mm_cmpeq_epi8(v, quote));
        classes.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
        classes.open |= bits(_mm_cmpeq_epi8(folded, open));
        classes.close |= bits(_mm_cmpeq_epi8(folded, close));
    };
    part(0);
    part(16);
    part(32);
    part(48);
#else
    for (unsigned i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        const char c = bytes[i];
        if (c == '"') classes.quote |= bit;
        if (c == '\\') classes.backslash |= bit;
        if (c == '{' || c == '[') classes.open |= bit;
        if (c == '}' || c == ']') classes.close |= bit;
    }
#endif
    return classes;
}

// The bytes that a backslash escapes, given whether the first byte is escaped by a
// backslash before it: a run of backslashes escapes every second byte after its start.
std::uint64_t Escaped(std::uint64_t backslash, bool firstEscaped) {
    const std::uint64_t carry = firstEscaped ? 1 : 0;
    backslash &= ~carry;
    const std::uint64_t followsEscape = (backslash << 1) | carry;
    constexpr std::uint64_t kEvenBits = 0x5555555555555555ULL;
    const std::uint64_t oddStarts = backslash & ~kEvenBits & ~followsEscape;
    const std::uint64_t evenStarts = oddStarts + backslash;
    return (kEvenBits ^ (evenStarts << 1)) & followsEscape;
}

// Each bit set where an odd number of bits are set up to it: inside a string, once
// the quotes are the unescaped ones.
std::uint64_t PrefixXor(std::uint64_t bits) {
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define AC_CATALOGUE_WIDE_WALK 1
// The same with AVX2, 32 bytes at a time, and the carry-less product for the prefix:
// for processors that have them (nearly every one now), chosen when the program runs.
__attribute__((target("avx2"))) std::uint64_t WideMask(__m256i lowEqual, __m256i highEqual) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lowEqual))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(highEqual))) << 32;
}

__attribute__((target("avx2,pclmul,popcnt"))) ByteClasses ClassifyWide(const char* bytes) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    const __m256i open = _mm256_set1_epi8('{');
    const __m256i close = _mm256_set1_epi8('}');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    const __m256i lowFolded = _mm256_or_si256(low, caseBit);
    const __m256i highFolded = _mm256_or_si256(high, caseBit);
    ByteClasses classes;
    classes.quote = WideMask(_mm256_cmpeq_epi8(low, quote), _mm256_cmpeq_epi8(high, quote));
    classes.backslash = WideMask(_mm256_cmpeq_epi8(low, backslash), _mm256_cmpeq_epi8(high, backslash));
    classes.open = WideMask(_mm256_cmpeq_epi8(lowFolded, open), _mm256_cmpeq_epi8(highFolded, open));
    classes.close = WideMask(_mm256_cmpeq_epi8(lowFolded, close), _mm256_cmpeq_epi8(highFolded, close));
    return classes;
}

__attribute__((target("avx2,pclmul,popcnt"))) std::uint64_t PrefixXorWide(std::uint64_t bits) {
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}
#endif

// Where a walk through a record stands at the end of a block.
struct RecordWalkState {
    // Brackets open around here; the record is inside the list at 2.
    int depth = 0;
    // The next byte is escaped by a backslash, or inside a string.
    bool escape = false;
    bool inString = false;
};

constexpr std::size_t kNoIndex = ~std::size_t{0};  // no such index

// Inside a record, 64 bytes at a time: strings by their unescaped quotes, and the
// brackets outside them. The index past the record's closing bracket, or kNoIndex
// when the record goes on past `size` (the state carries over to the next block).
// The buffer's padding makes 64 bytes readable past any byte of it.
// With `kCounts` (a processor that counts bits in one step), a block of 64 bytes whose
// closing brackets are too few to end the record only counts its brackets.
template <ByteClasses (*ClassifyBytes)(const char*), std::uint64_t (*Prefix)(std::uint64_t), bool kCounts>
__attribute__((always_inline)) inline std::size_t WalkWith(const char* data, std::size_t at, std::size_t size,
                                                           RecordWalkState& state) {
    // Kept in registers: the bytes read could otherwise be the state itself.
    int depth = state.depth;
    std::uint64_t escapeCarry = state.escape ? 1 : 0;
    std::uint64_t stringCarry = state.inString ? ~std::uint64_t{0} : 0;
    while (at < size) {
        const std::size_t count = size - at < 64 ? size - at : 64;
        const std::uint64_t valid = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        const ByteClasses classes = ClassifyBytes(data + at);
        const std::uint64_t backslash = classes.backslash & valid;
        const std::uint64_t escaped = Escaped(backslash, escapeCarry != 0);
        const std::uint64_t inString = Prefix(classes.quote & valid & ~escaped) ^ stringCarry;
        const std::uint64_t opens = classes.open & valid & ~inString;
        const std::uint64_t closes = classes.close & valid & ~inString;
        std::uint64_t brackets = opens | closes;
        if constexpr (kCounts) {
            const int closing = __builtin_popcountll(closes);
            if (depth - closing > 2) {
                depth += __builtin_popcountll(opens) - closing;
                brackets = 0;
            }
        }
        while (brackets != 0) {
            const unsigned i = static_cast<unsigned>(__builtin_ctzll(brackets));
            // Without a branch on which bracket it is, which no processor could foresee.
            depth += static_cast<int>((opens >> i) & 1) * 2 - 1;
            if (depth == 2) {
                state = RecordWalkState{2, false, false};
                return at + i + 1;
            }
            brackets &= brackets - 1;
        }
        escapeCarry = ((backslash & ~escaped) >> (count - 1)) & 1;
        stringCarry = static_cast<std::uint64_t>(0) - ((inString >> (count - 1)) & 1);
        at += count;
    }
    state = RecordWalkState{depth, escapeCarry != 0, stringCarry != 0};
    return kNoIndex;
}

std::size_t WalkNarrow(const char* data, std::size_t at, std::size_t size, RecordWalkState& state) {
    return WalkWith<Classify, PrefixXor, false>(data, at, size, state);
}

#if defined(AC_CATALOGUE_WIDE_WALK)
__attribute__((target("avx2,pclmul,popcnt"))) std::size_t WalkWide(const char* data, std::size_t at, std::size_t size,
                                                                   RecordWalkState& state) {
    return WalkWith<ClassifyWide, PrefixXorWide, true>(data, at, size, state);
}
#endif

using RecordWalk = std::size_t (*)(const char*, std::size_t, std::size_t, RecordWalkState&);

// The widest walk the processor has; AC_CATALOGUE_WALK=narrow picks the 16-byte one
// anywhere (as processors without AVX2 run it), so that it is tested where it is not
// the default.
RecordWalk ChosenWalk() {
    if (const char* forced = std::getenv("AC_CATALOGUE_WALK"); forced && std::string_view(forced) == "narrow")
        return WalkNarrow;
#if defined(AC_CATALOGUE_WIDE_WALK)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt"))
        return WalkWide;
#endif
    return WalkNarrow;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Walks the file's bytes a block at a time: finds each element of the top object's
// "addons" list by its brackets (outside strings), checks the commas between them,
// parses each with simdjson and builds its record, and keeps the text around the
// list, with the list left empty, for the general JSON reader.
class FileScanner {
public:
    FileScanner(Engine::LoadContext& context, const CatalogueRecordSink& sink) : _builder(context), _sink(sink) {}

    CatalogueFileContents Read(int fd) {
        // Room for simdjson's padding and for 64 bytes read at once past any byte.
        const std::size_t capacity =
            kBlockBytes + kMostRecordBytes + std::max<std::size_t>(simdjson::SIMDJSON_PADDING, 64);
        std::unique_ptr<char[]> buffer(new char[capacity]);
        char* const data = buffer.get();
        std::size_t size = 0;
        std::size_t scan = 0;
        for (;;) {
            // What was scanned goes, but for the start of an unfinished record.
            const std::size_t drop = _elementStart != kNoIndex ? _elementStart : scan;
            std::memmove(data, data + drop, size - drop);
            size -= drop;
            scan -= drop;
            if (_elementStart != kNoIndex) _elementStart -= drop;
            if (size > kMostRecordBytes) throw Decline{};
            ssize_t got = 0;
            do {
                got = ::read(fd, data + size, kBlockBytes);
            } while (got < 0 && errno == EINTR);
            if (got < 0) throw Decline{};
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
            scan = Scan(data, scan, size);
        }
        if (_depth != 0 || !_sawTop || _inString || _inList || _elementStart != kNoIndex) throw Decline{};
        CatalogueFileContents contents;
        contents.top = Engine::SceneLoader::ParseJsonText(_outside, "catalogue");
        contents.records = std::move(_records);
        return contents;
    }

private:
    enum class Expect { ElementOrEnd, CommaOrEnd, Element };

    // Scans data[at, size) and returns where the next scan starts.
    std::size_t Scan(const char* data, std::size_t at, std::size_t size) {
        while (at < size) {
            if (_inList && _walkState.depth > 2) {
                const std::size_t end = _walk(data, at, size, _walkState);
                if (end == kNoIndex) return size;
                Record(data + _elementStart, end - _elementStart);
                _elementStart = kNoIndex;
                at = end;
                continue;
            }
            if (_inString) {
                // A string around the list, where keys are.
                std::size_t next = at;
                while (next < size && data[next] != '"' && data[next] != '\\') ++next;
                Outside(data + at, next - at);
                at = next;
                if (at == size) break;
                // Keys written with escapes are left to the general reader.
                if (data[at] == '\\') throw Decline{};
                _inString = false;
                Outside(data + at, 1);
                _afterListKey = _depth == 1 && _key == "addons";
                ++at;
                continue;
            }
            const char c = data[at];
            if (_inList) {
                InList(at, c);
            } else {
                OutsideList(c);
            }
            ++at;
        }
        return at;
    }

    // Between the records of the list.
    void InList(std::size_t at, char c) {
        if (IsSpace(c)) return;
        if (c == '{' && _expect != Expect::CommaOrEnd) {
            _elementStart = at;
            _walkState.depth = 3;
            _expect = Expect::CommaOrEnd;
        } else if (c == ',' && _expect == Expect::CommaOrEnd) {
            _expect = Expect::Element;
        } else if (c == ']' && _expect != Expect::Element) {
            _inList = false;
            _depth = 1;
            Outside(&c, 1);
        } else {
            throw Decline{};  // not a record, or a comma too many or too few
        }
    }

    void OutsideList(char c) {
        Outside(&c, 1);
        if (c == '"') {
            _inString = true;
            _key.clear();
            return;
        }
        if (IsSpace(c) || c == ':') return;
        const bool listOpens = c == '[' && _afterListKey;
        _afterListKey = false;
        if (_depth == 0 && _sawTop) return;            // text after the object: the general reader says what it is
        if (_depth == 0 && c != '{') throw Decline{};  // not an object, or a byte-order mark
        if (c == '{' || c == '[') {
            if (_depth == 0) _sawTop = true;
            ++_depth;
            if (listOpens) {
                _inList = true;
                _expect = Expect::ElementOrEnd;
            }
        } else if (c == '}' || c == ']') {
            --_depth;
        }
    }

    // Text around the list, kept for the general reader; a key's text is noted too.
    void Outside(const char* text, std::size_t length) {
        // A key is compared with "addons" only: what is longer is kept to one byte more.
        if (_inString && _depth == 1 && _key.size() < 7)
            _key.append(text, std::min<std::size_t>(length, 7 - _key.size()));
        _outside.append(text, length);
        if (_outside.size() > kMostOutsideBytes) throw Decline{};
    }

    void Record(const char* text, std::size_t length) {
        if (length > kMostRecordBytes) throw Decline{};
        simdjson::dom::element record;
        // The buffer holds the padding simdjson reads past the record's end.
        if (_parser.parse(text, length, false).get(record) != simdjson::SUCCESS) throw Decline{};
        AddonPageDataPtr built = _builder.Build(record);
        if (_sink) {
            _sink(std::move(built));
        } else {
            _records.push_back(std::move(built));
        }
    }

    RecordBuilder _builder;
    const CatalogueRecordSink& _sink;
    simdjson::dom::parser _parser;
    std::vector<AddonPageDataPtr> _records;
    std::string _outside;
    std::string _key;
    int _depth = 0;
    bool _sawTop = false;
    bool _inString = false;
    // Inside a record; its depth counts from the list's.
    RecordWalkState _walkState;
    const RecordWalk _walk = ChosenWalk();
    bool _inList = false;
    bool _afterListKey = false;
    Expect _expect = Expect::ElementOrEnd;
    std::size_t _elementStart = kNoIndex;
};

}  // namespace

std::optional<CatalogueFileContents> ReadCatalogueFile(const std::filesystem::path& file, Engine::LoadContext& context,
                                                       const CatalogueRecordSink& sink) {
    // Not held up by a FIFO given in place of a file: the general reader refuses it.
    Engine::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    try {
        FileScanner scanner(context, sink);
        return scanner.Read(fd.get());
    } catch (const Decline&) {
        return std::nullopt;
    } catch (const std::exception&) {
        // A picture that cannot be read, the text around the list: the general reader says.
        return std::nullopt;
    }
}

}  // namespace Addons
