#pragma once
// Where a reader stands in a JSON file: the file's name and the JSON path of the value
// it reads ("/objects/3/components/1"), and the one form of the message that refuses
// a value there:
//     scene.json: /objects/3/components/1/waitingTimeout: expected a number
// The top of the document is written "/". Readers push a segment (a key or an index)
// as they enter a value and pop it as they leave; the path is kept as one text, so
// walking a large file costs no allocation once its deepest path has been seen.
//
//   Engine::JsonLocation at("catalogue.json");
//   at.Push("addons");
//   at.Push(3);
//   throw SceneLoadException(at.Expected("a string"));   // "catalogue.json: /addons/3: expected a string"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class JsonLocation {
public:
    explicit JsonLocation(std::string file = {}) : _file(std::move(file)) {}

    const std::string& file() const { return _file; }
    void SetFile(std::string file) { _file = std::move(file); }

    // The JSON path, "" at the top of the document.
    const std::string& path() const { return _path; }
    void Push(std::string_view segment);
    void Push(std::size_t index);
    // Leaves the innermost segment; nothing at the top.
    void Pop();
    void Clear();

    // The path of a member or element under `jsonPath`, as Push makes it.
    static std::string Join(std::string_view jsonPath, std::string_view segment);
    // "<file>: <jsonPath>: <message>", with "/" for an empty path.
    static std::string Message(std::string_view file, std::string_view jsonPath, std::string_view message);
    // The message about the value at another path of this file.
    std::string MessageAt(std::string_view jsonPath, std::string_view message) const {
        return Message(_file, jsonPath, message);
    }
    // "<file>: <path>: expected <what>", about the value at the current path.
    std::string Expected(std::string_view what) const;

private:
    std::string _file;
    std::string _path;
    std::vector<std::size_t> _starts;  // where each pushed segment's "/" stands in _path
};

}  // namespace Engine
