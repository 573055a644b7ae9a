/*
 * Keeps the current JSON path as one string, with a stack of the lengths it had before each Push,
 * so Pop only cuts the string back. Message gives errors their common form, and Expected fills it
 * with the current file and path.
 */
#include "engine/core/JsonLocation.h"

#include <charconv>

namespace Engine {

void JsonLocation::Push(std::string_view segment) {
    _starts.push_back(_path.size());
    _path += '/';
    _path += segment;
}

void JsonLocation::Push(std::size_t index) {
    // Room enough for a 64-bit index, which has at most 20 digits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    Push(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonLocation::Pop() {
    if (_starts.empty()) return;
    _path.resize(_starts.back());
    _starts.pop_back();
}

void JsonLocation::Clear() {
    _path.clear();
    _starts.clear();
}

std::string JsonLocation::Join(std::string_view jsonPath, std::string_view segment) {
    std::string path;
    path.reserve(jsonPath.size() + segment.size() + 1);
    path.append(jsonPath).append("/").append(segment);
    return path;
}

std::string JsonLocation::Message(std::string_view file, std::string_view jsonPath, std::string_view message) {
    std::string text;
    // The 5 covers two ": " separators and the "/" that stands for an empty path.
    text.reserve(file.size() + jsonPath.size() + message.size() + 5);
    text.append(file).append(": ");
    text.append(jsonPath.empty() ? std::string_view("/") : jsonPath);
    text.append(": ").append(message);
    return text;
}

std::string JsonLocation::Expected(std::string_view what) const {
    return Message(_file, _path, std::string("expected ").append(what));
}

}  // namespace Engine
