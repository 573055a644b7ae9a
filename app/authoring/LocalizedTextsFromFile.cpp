#include "app/authoring/LocalizedTextsFromFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/core/Exceptions.h"
#include "engine/platform/RegularFile.h"

namespace EditorScripts::AddonPageScripts {

using Localization::LanguageCode;
using Localization::LocalizedString;

namespace {

// The largest texts file that is read; it is read with little more memory than its size.
constexpr std::uintmax_t kTextsFileCap = 64 * Engine::FileCaps::MiB;

struct CodeEntry {
    std::string_view code;
    LanguageCode language;
};

constexpr std::array<CodeEntry, 9> codeTable{{
    {"en", LanguageCode::English},
    {"ru", LanguageCode::Russian},
    {"id", LanguageCode::Indonesian},
    {"pt", LanguageCode::Portuguese},
    {"es", LanguageCode::Spanish},
    {"de", LanguageCode::German},
    {"fr", LanguageCode::French},
    {"it", LanguageCode::Italian},
    {"pl", LanguageCode::Polish},
}};

// Decodes one UTF-8 sequence of already validated text at `i` and advances `i`.
char32_t DecodeAt(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead < 0xE0) {
        const char32_t c = (char32_t(lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
        i += 2;
        return c;
    }
    if (lead < 0xF0) {
        const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
        i += 3;
        return c;
    }
    const char32_t c = (char32_t(lead & 0x07) << 18) | (char32_t(byte(i + 1) & 0x3F) << 12) |
                       (char32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
    i += 4;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Simple (one character to one character) lower-casing for the scripts authors write
// in: Latin, Greek and Cyrillic. A code only matches when it lower-cases to one of the
// ASCII codes; the rest serves the unknown-language message.
char32_t ToLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0xC0) return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c == 0x130) return U'i';  // Latin capital I with dot above lower-cases to a plain i.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c % 2 == 0) ? c + 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 1) ? c + 1 : c;
    return c;
}

std::string ToLower(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf8(lowered, ToLower(DecodeAt(text, i)));
    return lowered;
}

// White space as the platform's text classes define it (Unicode White_Space).
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsBlank(std::string_view piece) {
    for (std::size_t i = 0; i < piece.size();) {
        if (!IsWhiteSpace(DecodeAt(piece, i))) return false;
    }
    return true;
}

std::size_t LineOf(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Checks that the whole content is well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF), so every later step may decode without checks and the texts
// can be written into JSON, and that it holds no NUL byte, which the catalogue's reader
// refuses in every text. Runs of ASCII without NUL are skipped eight bytes at a time.
void ValidateUtf8(std::string_view text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const bool hasZeroByte = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            if ((word & 0x8080808080808080ull) == 0 && !hasZeroByte) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = data[i];
        if (lead == 0) {
            throw Engine::FormatException("the text holds a NUL byte (line " + std::to_string(LineOf(text, i)) +
                                          "), which no text of a catalogue may have");
        }
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // Allowed range of the second byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        bool valid = length != 0 && i + length <= size && data[i + 1] >= low && data[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k) valid = (data[i + k] & 0xC0) == 0x80;
        if (!valid) {
            throw Engine::FormatException("the text is not valid UTF-8 (line " + std::to_string(LineOf(text, i)) +
                                          "); save the file as UTF-8");
        }
        i += length;
    }
}

// Calls `onPiece` for each piece of `block` between runs of three or more line feeds,
// the same cut as splitting at the pattern "[\n]{3,}": a run is consumed whole.
template <class OnPiece>
void ForEachPiece(std::string_view block, OnPiece&& onPiece) {
    std::size_t pieceStart = 0;
    std::size_t pos = 0;
    const std::size_t size = block.size();
    while (pos < size) {
        const void* found = std::memchr(block.data() + pos, '\n', size - pos);
        if (found == nullptr) break;
        const std::size_t runStart = static_cast<std::size_t>(static_cast<const char*>(found) - block.data());
        std::size_t runEnd = runStart;
        while (runEnd < size && block[runEnd] == '\n') ++runEnd;
        if (runEnd - runStart >= 3) {
            onPiece(block.substr(pieceStart, runStart - pieceStart));
            pieceStart = runEnd;
        }
        pos = runEnd;
    }
    onPiece(block.substr(pieceStart));
}

// Calls `onBlock` for each block of `text`, cut at every match of "[\n]{2,}[-]{3,}\n"
// as a leftmost, greedy regular expression search would find them. A match starts
// at the first line feed of a run of two or more that is followed by three or more
// hyphens and a line feed; the scan goes on right after the consumed separator, so
// each byte is looked at a bounded number of times.
template <class OnBlock>
void ForEachBlock(std::string_view text, OnBlock&& onBlock) {
    std::size_t blockStart = 0;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        const void* found = std::memchr(text.data() + pos, '\n', size - pos);
        if (found == nullptr) break;
        const std::size_t runStart = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t runEnd = runStart;
        while (runEnd < size && text[runEnd] == '\n') ++runEnd;
        if (runEnd - runStart < 2) {
            pos = runEnd;
            continue;
        }
        std::size_t hyphensEnd = runEnd;
        while (hyphensEnd < size && text[hyphensEnd] == '-') ++hyphensEnd;
        if (hyphensEnd - runEnd >= 3 && hyphensEnd < size && text[hyphensEnd] == '\n') {
            onBlock(text.substr(blockStart, runStart - blockStart), hyphensEnd + 1);
            blockStart = hyphensEnd + 1;
            pos = blockStart;
        } else {
            pos = hyphensEnd;
        }
    }
    onBlock(text.substr(blockStart), size);
}

void ParseBlock(std::string_view block, TextsByLanguage& result) {
    bool first = true;
    std::vector<std::string>* texts = nullptr;
    ForEachPiece(block, [&](std::string_view piece) {
        if (first) {
            first = false;
            const std::string code = ToLower(piece);
            const auto entry =
                std::find_if(codeTable.begin(), codeTable.end(), [&](const CodeEntry& e) { return e.code == code; });
            if (entry == codeTable.end()) throw Engine::ArgumentException("Неизвестный язык " + code);
            const bool named = std::any_of(result.begin(), result.end(),
                                           [&](const auto& item) { return item.first == entry->language; });
            if (named) {
                throw Engine::ArgumentException("the language " + code + " is named in more than one block");
            }
            texts = &result.emplace_back(entry->language, std::vector<std::string>{}).second;
            return;
        }
        if (!IsBlank(piece)) texts->emplace_back(piece);
    });
}

// The checks every content passes before it is cut: the byte-order mark and UTF-8.
std::string_view CheckedText(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    } else if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        throw Engine::FormatException("the text is UTF-16 or UTF-32, not UTF-8; save the file as UTF-8");
    }
    ValidateUtf8(content);
    return content;
}

// Removes the carriage returns of `text` in place and gives its new length, so CR LF
// and LF files read alike.
std::size_t RemoveCarriageReturns(char* text, std::size_t size) {
    char* end = text + size;
    char* out = static_cast<char*>(std::memchr(text, '\r', size));
    if (out == nullptr) return size;
    for (const char* in = out + 1; in < end;) {
        const void* found = std::memchr(in, '\r', static_cast<std::size_t>(end - in));
        const char* stop = found ? static_cast<const char*>(found) : end;
        std::memmove(out, in, static_cast<std::size_t>(stop - in));
        out += stop - in;
        in = stop + 1;
    }
    return static_cast<std::size_t>(out - text);
}

// Cuts a checked text without carriage returns into the result; `release(offset)` is
// told after each block that the text before `offset` is no longer needed.
template <class Release>
TextsByLanguage Parse(std::string_view text, Release&& release) {
    TextsByLanguage result;
    ForEachBlock(text, [&](std::string_view block, std::size_t end) {
        ParseBlock(block, result);
        release(end);
    });
    return result;
}

// A texts file's content in memory of its own, which gives back its pages as the
// parse moves past them: the texts taken out and the content read in then never sit in
// memory whole at the same time, so a file costs little more than its size.
class TextsFileContent {
public:
    explicit TextsFileContent(const std::filesystem::path& path) {
        // Opened without waiting: open() of a FIFO would otherwise block until a writer came.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) Engine::ThrowForErrno(errno, path.string());
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        _size = static_cast<std::size_t>(Engine::CheckRegularFile(fd, path, kTextsFileCap));
        if (_size == 0) return;
        void* memory = ::mmap(nullptr, _size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) Engine::ThrowForErrno(errno, path.string());
        _data = static_cast<char*>(memory);
        _mapped = _size;
        std::size_t filled = 0;
        while (filled < _size) {
            const ssize_t n = ::read(fd, _data + filled, _size - filled);
            if (n < 0) {
                if (errno == EINTR) continue;
                Engine::ThrowForErrno(errno, path.string());
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        char extra = 0;
        if (filled == _size && ::read(fd, &extra, 1) > 0)
            throw Engine::IOException(path.string() + ": the file grew while it was read");
        _size = filled;
    }
    TextsFileContent(const TextsFileContent&) = delete;
    TextsFileContent& operator=(const TextsFileContent&) = delete;
    ~TextsFileContent() {
        if (_data) ::munmap(_data, _mapped);
    }

    char* data() { return _data; }
    std::size_t size() const { return _size; }

    // Gives back the whole pages that lie entirely before `at`.
    void ReleaseBefore(const char* at) {
        static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const auto upTo = static_cast<std::size_t>(at - _data) / page * page;
        if (upTo > _released) {
            ::madvise(_data + _released, upTo - _released, MADV_DONTNEED);
            _released = upTo;
        }
    }

private:
    char* _data = nullptr;
    std::size_t _size = 0;
    std::size_t _mapped = 0;
    std::size_t _released = 0;
};

}  // namespace

TextsByLanguage LocalizedTextsFromFile::GetByLanguage(const std::filesystem::path& path) {
    TextsFileContent content(path);
    if (content.size() == 0) return Parse(CheckedText({}), [](std::size_t) {});
    const std::string_view checked = CheckedText({content.data(), content.size()});
    char* text = content.data() + (checked.data() - content.data());
    const std::size_t length = RemoveCarriageReturns(text, checked.size());
    return Parse({text, length}, [&](std::size_t end) { content.ReleaseBefore(text + end); });
}

TextsByLanguage LocalizedTextsFromFile::ParseTexts(std::string_view content) {
    const std::string_view checked = CheckedText(content);
    if (checked.empty() || std::memchr(checked.data(), '\r', checked.size()) == nullptr)
        return Parse(checked, [](std::size_t) {});
    std::string copy(checked);
    copy.resize(RemoveCarriageReturns(copy.data(), copy.size()));
    return Parse(copy, [](std::size_t) {});
}

std::vector<LocalizedString> LocalizedTextsFromFile::GetModName(const TextsByLanguage& textsByLanguage) {
    std::vector<LocalizedString> names;
    names.reserve(textsByLanguage.size());
    for (const auto& [language, texts] : textsByLanguage) {
        if (texts.empty()) {
            throw Engine::IndexOutOfRangeException("the block of the language " + std::string(CodeOf(language)) +
                                                   " has no text");
        }
        names.push_back({language, texts.front()});
    }
    return names;
}

std::vector<LocalizedString> LocalizedTextsFromFile::GetDescription(const TextsByLanguage& textsByLanguage) {
    std::vector<LocalizedString> descriptions;
    descriptions.reserve(textsByLanguage.size());
    for (const auto& [language, texts] : textsByLanguage) {
        if (texts.empty()) {
            throw Engine::IndexOutOfRangeException("the block of the language " + std::string(CodeOf(language)) +
                                                   " has no text");
        }
        descriptions.push_back({language, texts.back()});
    }
    return descriptions;
}

std::string_view LocalizedTextsFromFile::CodeOf(LanguageCode language) {
    for (const auto& entry : codeTable) {
        if (entry.language == language) return entry.code;
    }
    return "?";
}

}  // namespace EditorScripts::AddonPageScripts
