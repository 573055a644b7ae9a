#pragma once

#include <unordered_map>

namespace Engine {

class Object;

// Maps each object of a copied tree to its copy, so that references into the tree
// can be re-pointed.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace Engine
