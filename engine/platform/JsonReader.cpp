#include "engine/platform/JsonReader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/JsonLocation.h"

namespace Engine {
namespace {

// Builds the document as nlohmann's own DOM parser does, and refuses a key given
// twice in one object at its path: JSON lets a key appear twice and nlohmann keeps
// the last one, so a second "addons" list would silently replace the first. The
// keys of the open objects are kept in reused buffers, so a large file costs no
// allocation beyond its values (nlohmann's callback parser walks the parent array
// at every object's end, which made a long list of records quadratic).
class DuplicateKeyCheckingSax {
public:
    using Json = nlohmann::json;
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    DuplicateKeyCheckingSax(Json& result, const std::string& displayName, const std::string* streamedKey = nullptr,
                            const StreamedJsonElement* element = nullptr)
        : _dom(result), _displayName(displayName), _streamedKey(streamedKey), _element(element) {}

    bool null() {
        return Scalar([](Dom& dom) { return dom.null(); });
    }
    bool boolean(bool value) {
        return Scalar([&](Dom& dom) { return dom.boolean(value); });
    }
    bool number_integer(Json::number_integer_t value) {
        return Scalar([&](Dom& dom) { return dom.number_integer(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar([&](Dom& dom) { return dom.number_unsigned(value); });
    }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return Scalar([&](Dom& dom) { return dom.number_float(value, text); });
    }
    bool string(Json::string_t& value) {
        return Scalar([&](Dom& dom) { return dom.string(value); });
    }
    bool binary(Json::binary_t& value) {
        return Scalar([&](Dom& dom) { return dom.binary(value); });
    }
    bool start_object(std::size_t size) {
        BeginElement();
        Open(false);
        return Target().start_object(size);
    }
    bool key(Json::string_t& name) {
        Frame& object = _frames[_depth - 1];
        for (std::size_t i = 0; i < object.keyCount; ++i) {
            if (object.keys[i] == name)
                throw JsonFormatException(JsonLocation::Message(_displayName, PathTo(name), "the key is given twice"));
        }
        if (object.keyCount == object.keys.size()) object.keys.emplace_back();
        object.keys[object.keyCount++].assign(name);
        return Target().key(name);
    }
    bool end_object() {
        --_depth;
        const bool going = Target().end_object();
        EndElement();
        return going;
    }
    bool start_array(std::size_t size) {
        BeginElement();
        Open(true);
        // The streamed list opens in the document and stays empty there.
        if (_streamedKey && _depth == 2 && !_frames[0].array && _frames[0].keyCount > 0 &&
            _frames[0].keys[_frames[0].keyCount - 1] == *_streamedKey)
            _streaming = true;
        return Target().start_array(size);
    }
    bool end_array() {
        --_depth;
        if (_streaming && _depth == 1) _streaming = false;
        const bool going = Target().end_array();
        EndElement();
        return going;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        return Target().parse_error(position, token, error);
    }

private:
    struct Frame {
        bool array = false;
        long index = -1;
        std::vector<std::string> keys;  // keys[0, keyCount) are this object's
        std::size_t keyCount = 0;
    };

    Dom& Target() { return _elementDom ? *_elementDom : _dom; }

    template <class Event>
    bool Scalar(Event event) {
        BeginElement();
        Element();
        const bool going = event(Target());
        EndElement();
        return going;
    }
    // An element of the streamed list starts: it is built on its own.
    void BeginElement() {
        if (!_streaming || _elementDom || _depth != 2) return;
        _elementValue = nullptr;
        _elementDom.emplace(_elementValue);
    }
    // An element of the streamed list is whole: it goes to the caller and is dropped.
    void EndElement() {
        if (!_elementDom || _depth != 2) return;
        _elementDom.reset();
        (*_element)(static_cast<std::size_t>(_frames[1].index), _elementValue);
        _elementValue = nullptr;
    }

    // A value or a container starts: an element of the array around it counts.
    void Element() {
        if (_depth > 0 && _frames[_depth - 1].array) ++_frames[_depth - 1].index;
    }
    void Open(bool array) {
        Element();
        if (_depth == _frames.size()) _frames.emplace_back();
        Frame& frame = _frames[_depth++];
        frame.array = array;
        frame.index = -1;
        frame.keyCount = 0;
    }
    std::string PathTo(const std::string& last) const {
        std::string path;
        for (std::size_t i = 0; i + 1 < _depth; ++i) {
            const Frame& frame = _frames[i];
            path += "/" + (frame.array ? std::to_string(frame.index) : frame.keys[frame.keyCount - 1]);
        }
        return path + "/" + last;
    }

    Dom _dom;
    const std::string& _displayName;
    const std::string* _streamedKey;
    const StreamedJsonElement* _element;
    bool _streaming = false;
    Json _elementValue;
    std::optional<Dom> _elementDom;
    std::vector<Frame> _frames;  // _frames[0, _depth) are open
    std::size_t _depth = 0;
};

}  // namespace

nlohmann::json ParseCheckedJson(const std::string& text, const std::string& displayName, const std::string* streamedKey,
                                const StreamedJsonElement* element) {
    // JSON has no place for a raw NUL byte, in a string or out of one; a parser would
    // take it for the end of the text and accept whatever stood before it.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        const std::size_t lineStart = text.rfind('\n', nul) == std::string::npos ? 0 : text.rfind('\n', nul) + 1;
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        throw JsonFormatException(
            fmt::format("{}: parse error at line {}, column {}: a NUL byte, which JSON does not allow", displayName,
                        line, nul - lineStart + 1));
    }
    nlohmann::json result;
    try {
        DuplicateKeyCheckingSax sax(result, displayName, streamedKey, element);
        nlohmann::json::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's text starts with "[json.exception.parse_error.101] "; the rest
        // already says where ("parse error at line 3, column 5: ..."). Numbers too large
        // for a double ("1e400") come as out_of_range, and are the file's fault as well.
        std::string message = e.what();
        if (auto bracket = message.find("] "); bracket != std::string::npos) message = message.substr(bracket + 2);
        throw JsonFormatException(displayName + ": " + message);
    }
    return result;
}

}  // namespace Engine
