#pragma once
// What an object tells the layout about the size it wants along each axis. Text
// and Image report their content's size, layout groups the size of their
// children, and LayoutElement overrides any of them. A value below 0 means "no
// opinion" (flexible sizes default to that).

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
};

}  // namespace Engine
