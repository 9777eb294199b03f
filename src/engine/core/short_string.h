#pragma once
// A Latin-1 text of at most N characters with a length byte, as stored in the element
// file and in the composition table: only the first length() characters count; the bytes
// behind them keep whatever was written there last.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace molarix {

template <std::size_t N>
struct ShortString {
    std::uint8_t length = 0;
    std::array<char, N> chars{};

    // Cut to N characters without a message; bytes beyond the new length stay.
    void assign(std::string_view text) {
        const std::size_t n = text.size() < N ? text.size() : N;
        for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
        length = static_cast<std::uint8_t>(n);
    }
    std::string str() const { return std::string(chars.data(), length <= N ? length : N); }
    bool empty() const { return length == 0; }
    // Lookups compare length and characters: " H" and "H " differ, so do "H" and " H".
    bool operator==(std::string_view text) const {
        // Compared in place: the symbol look-up runs this a hundred times per element.
        const std::size_t n = length <= N ? length : N;
        if (n != text.size()) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (chars[i] != text[i]) return false;
        }
        return true;
    }
    bool operator==(const ShortString&) const = default;
};

}  // namespace molarix
