#pragma once
// Keys the interface reads. Escape is the back key (Android's back button
// arrives as Escape).

namespace Engine {

enum class KeyCode {
    None = 0,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Delete,
    Home,
    End,
    Shift,  // either shift key, held with Tab
};

}  // namespace Engine
