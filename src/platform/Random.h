// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace flimm {

// The game's generator: seed := seed * 134775813 + 1 (mod 2^32),
// draw(n) := (seed * n) >> 32. The game reseeds from the time of day
// right before it draws, so its state is explicit and reproducible.
class Random {
public:
    void reseed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t seed() const { return seed_; }

    int draw(int n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t seed_ = 0;
};

}  // namespace flimm
