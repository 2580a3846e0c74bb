#pragma once

#include <cstdint>
#include <initializer_list>

namespace hv {

// A constant set of type codes (0..127), written like the rule tables:
// TypeSet{1, 2, {6, 9}} holds 1, 2, 6, 7, 8 and 9.
class TypeSet {
public:
    struct Span {
        int lo, hi;
        constexpr Span(int v) : lo(v), hi(v) {}
        constexpr Span(int a, int b) : lo(a), hi(b) {}
    };

    constexpr TypeSet(std::initializer_list<Span> spans) {
        for (const Span& s : spans)
            for (int t = s.lo; t <= s.hi; ++t)
                m_bits[t / 64] |= std::uint64_t(1) << (t % 64);
    }

    constexpr bool contains(int t) const { return t >= 0 && t < 128 && ((m_bits[t / 64] >> (t % 64)) & 1u); }

private:
    std::uint64_t m_bits[2] = {0, 0};
};

constexpr bool between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Lift-and-slide doors: the material group becomes a scheme choice.
inline constexpr TypeSet kSchemeTypes{3, {23, 27}, 48, 49, {60, 69}, {75, 77}};

} // namespace hv
