#pragma once
// Ad sizes of network A's SDK interface, in density-independent pixels. The
// standard banner is 320 x 50; layouts that leave room for a banner read its
// height from here.

namespace NetworkA {

struct AdSize {
    int width;
    int height;

    static constexpr AdSize Banner() { return {320, 50}; }
};

}  // namespace NetworkA
