/*
 * Writes progress values into a text element as whole percentages, and does nothing once the text
 * reference is empty.
 */
#include "app/addons/open/LoadingPercentsText.h"

namespace Addons {

LoadingPercentsText::LoadingPercentsText(Engine::Text& text) : _text(&text) {}

void LoadingPercentsText::SetLoadingBarProgres(float progress) {
    if (_text) _text->SetText(Format(progress));
}

std::string LoadingPercentsText::Format(float progress) {
    // The value is not clamped: 1.5 reads "150 %".
    return std::to_string(static_cast<int>(progress * 100.0f)) + " %";
}

}  // namespace Addons
