#include "engine/scene/SimdJsonReader.h"

#include <cstring>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "engine/core/JsonLocation.h"
#include "engine/scene/SceneLoadException.h"

namespace Engine {
namespace {

// nlohmann reads "-0" as a signed integer and simdjson as the unsigned 0, which a
// check for a whole number from 0 tells apart; a text that may hold it goes the slow
// way. A "-0" inside a string counts too: such texts are rare.
bool MayHoldNegativeZero(std::string_view text) {
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E') return true;
    }
    return false;
}

class Builder {
public:
    explicit Builder(const std::string& displayName) : _displayName(displayName) {}

    void Build(simdjson::dom::element value, nlohmann::json& out) {
        switch (value.type()) {
            case simdjson::dom::element_type::OBJECT: {
                out = nlohmann::json::object();
                auto& members = out.get_ref<nlohmann::json::object_t&>();
                for (const auto field : simdjson::dom::object(value)) {
                    nlohmann::json& member = Member(members, field.key);
                    _path.push_back(Segment{field.key, 0});
                    Build(field.value, member);
                    _path.pop_back();
                }
                break;
            }
            case simdjson::dom::element_type::ARRAY: {
                const simdjson::dom::array items(value);
                out = nlohmann::json::array();
                auto& elements = out.get_ref<nlohmann::json::array_t&>();
                elements.reserve(items.size());
                std::size_t index = 0;
                for (const auto item : items) {
                    _path.push_back(Segment{{}, index++});
                    Build(item, elements.emplace_back());
                    _path.pop_back();
                }
                break;
            }
            case simdjson::dom::element_type::STRING:
                out = std::string(std::string_view(value));
                break;
            case simdjson::dom::element_type::INT64: {
                const std::int64_t number = std::int64_t(value);
                // nlohmann keeps what has no sign as unsigned.
                if (number >= 0) {
                    out = static_cast<std::uint64_t>(number);
                } else {
                    out = number;
                }
                break;
            }
            case simdjson::dom::element_type::UINT64:
                out = std::uint64_t(value);
                break;
            case simdjson::dom::element_type::DOUBLE:
                out = double(value);
                break;
            case simdjson::dom::element_type::BOOL:
                out = bool(value);
                break;
            case simdjson::dom::element_type::NULL_VALUE:
                out = nullptr;
                break;
        }
    }

    // The top-level object, whose array under `streamedKey` goes element by element.
    void BuildStreaming(simdjson::dom::object top, const std::string& streamedKey, const StreamedJsonElement& element,
                        nlohmann::json& out) {
        out = nlohmann::json::object();
        auto& members = out.get_ref<nlohmann::json::object_t&>();
        for (const auto field : top) {
            nlohmann::json& member = Member(members, field.key);
            _path.push_back(Segment{field.key, 0});
            if (field.key == streamedKey && field.value.type() == simdjson::dom::element_type::ARRAY) {
                member = nlohmann::json::array();
                std::size_t index = 0;
                for (const auto item : simdjson::dom::array(field.value)) {
                    _path.push_back(Segment{{}, index});
                    nlohmann::json value;
                    Build(item, value);
                    _path.pop_back();
                    element(index++, value);
                }
            } else {
                Build(field.value, member);
            }
            _path.pop_back();
        }
    }

private:
    // The new member named `key`; JSON lets a key appear twice and nlohmann would keep
    // the last one, so a second "addons" list would silently replace the first.
    nlohmann::json& Member(nlohmann::json::object_t& members, std::string_view key) {
        const auto [at, fresh] = members.try_emplace(std::string(key));
        if (!fresh) {
            JsonLocation location(_displayName);
            for (const Segment& segment : _path) {
                if (segment.key.data()) {
                    location.Push(segment.key);
                } else {
                    location.Push(segment.index);
                }
            }
            location.Push(key);
            throw SceneLoadException(location.MessageAt(location.path(), "the key is given twice"));
        }
        return at->second;
    }

    // The path of the value being built, written out only for a refusal.
    struct Segment {
        std::string_view key;  // a member's key, or no text for an element
        std::size_t index;
    };

    const std::string& _displayName;
    std::vector<Segment> _path;
};

}  // namespace

bool ReadJsonWithSimdJson(const std::string& text, const std::string& displayName, const std::string* streamedKey,
                          const StreamedJsonElement* element, nlohmann::json& result) {
    if (MayHoldNegativeZero(text)) return false;
    // A byte-order mark may open the text, as nlohmann reads it; simdjson refuses it.
    std::string_view json(text);
    if (json.starts_with("\xEF\xBB\xBF")) json.remove_prefix(3);
    simdjson::dom::parser parser;
    simdjson::dom::element top;
    // A text read by ReadRegularFile has room past its end, and is not copied.
    const bool padded = text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING;
    if (parser.parse(json.data(), json.size(), !padded).get(top) != simdjson::SUCCESS) return false;
    Builder builder(displayName);
    if (streamedKey && element && top.type() == simdjson::dom::element_type::OBJECT) {
        builder.BuildStreaming(simdjson::dom::object(top), *streamedKey, *element, result);
    } else {
        builder.Build(top, result);
    }
    return true;
}

}  // namespace Engine
