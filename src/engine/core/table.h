#pragma once
// Fixed-capacity tables indexed the way the program counts: from First (0 or 1) up to
// First + N - 1. Indexing goes through operator[]; in debug builds and in those defining
// MOLARIX_CHECKED_TABLES (the sanitizer and fuzzing builds) it checks the index, and one
// outside the table stops the program at once instead of touching foreign memory. Release
// builds (NDEBUG, as RelWithDebInfo) do not check; iterating with begin()/end() and fill()
// never needs to.

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace molarix {

template <typename T, std::size_t N, int First = 1>
class Table {
  public:
    static constexpr int kFirst = First;
    static constexpr int kLast = First + static_cast<int>(N) - 1;
    static constexpr std::size_t kSize = N;

    T& operator[](int i) { return items_[slot(i)]; }
    const T& operator[](int i) const { return items_[slot(i)]; }
    static constexpr bool contains(int i) { return i >= kFirst && i <= kLast; }

    void fill(const T& value) { items_.fill(value); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Table&) const = default;

  private:
    static std::size_t slot(int i) {
#if !defined(NDEBUG) || defined(MOLARIX_CHECKED_TABLES)
        if (!contains(i)) {
            std::fprintf(stderr, "table index %d outside %d..%d\n", i, kFirst, kLast);
            std::abort();
        }
#endif
        return static_cast<std::size_t>(i - First);
    }
    std::array<T, N> items_{};
};

}  // namespace molarix
