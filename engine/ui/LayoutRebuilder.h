#pragma once
// Layout rebuilding. Setters only mark a layout root dirty (the highest object of
// an unbroken chain of layout groups and fitters above the change); one pass per
// frame (OnLayout, step 8, before drawing) rebuilds each dirty root once.
// ForceRebuildLayoutImmediate rebuilds a tree now, for code that must read the
// sizes a layout sets (a carousel reading its pages' positions).
//
//   Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
//
// A rebuild of a tree: sizes wanted along x for every object (children first),
// then x sizes and positions (parents first), then the same for y, so a text's
// height is measured at the width its layout gave it.

#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/core/Ref.h"

namespace Engine {

class RectTransform;

class LayoutRebuilder final : public FrameSystem {
public:
    LayoutRebuilder();
    ~LayoutRebuilder() override;
    LayoutRebuilder(const LayoutRebuilder&) = delete;
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;

    static LayoutRebuilder* Current();

    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Marks the layout that `rect` takes part in (its own group or fitter, or its
    // parent's) for the next pass.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Rebuilds every marked layout now.
    static void RebuildDirty();
    static bool IsRebuilding() { return s_rebuilding > 0; }

    void OnLayout() override;
    std::size_t DirtyCount() const { return _dirty.size(); }

private:
    static void Rebuild(RectTransform& root);
    std::vector<Ref<RectTransform>> _dirty;
    LayoutRebuilder* _previous = nullptr;
    static inline int s_rebuilding = 0;
};

}  // namespace Engine
