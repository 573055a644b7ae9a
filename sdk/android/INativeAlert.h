#pragma once
// A native alert of the platform: shows a message and returns at once, without
// waiting for the user.
//
//   alert.Show("The game is not installed.");

#include <string>

namespace AndroidSide {

class INativeAlert {
public:
    virtual ~INativeAlert() = default;
    virtual void Show(const std::string& message) = 0;
};

}  // namespace AndroidSide
