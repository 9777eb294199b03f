// Writes realistic drug-like sum formulas, one per line, for timing the command line's
// batch commands: carbon, hydrogen, nitrogen, oxygen, sulfur, phosphorus and the halogens,
// 10 to 80 atoms each, in Hill order (C, H, then alphabetical; iodine as the element file
// stores it, "J"). The sequence depends only on the seed.
//
//   formula-generator [COUNT [SEED]]     default 1000000 formulas, seed 20240611

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// SplitMix64: a fixed generator whose sequence is the same on every platform, unlike the
// standard distributions.
class Zufall {
  public:
    explicit Zufall(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive.
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True with probability percent / 100.
    bool chance(int percent) { return between(1, 100) <= percent; }

  private:
    std::uint64_t state_;
};

void piece(std::string& out, const char* symbol, int count) {
    if (count <= 0) return;
    out += symbol;
    if (count > 1) out += std::to_string(count);
}

std::string formula(Zufall& z) {
    for (;;) {
        const int c = z.between(4, 40);
        const int n = z.chance(80) ? z.between(0, 6) : 0;
        const int o = z.between(0, 8);
        const int s = z.chance(25) ? z.between(1, 2) : 0;
        const int p = z.chance(5) ? 1 : 0;
        const int f = z.chance(20) ? z.between(1, 6) : 0;
        const int cl = z.chance(20) ? z.between(1, 3) : 0;
        const int br = z.chance(8) ? z.between(1, 2) : 0;
        const int j = z.chance(3) ? 1 : 0;
        // Hydrogens from the degree of unsaturation: 0 to about c / 2 rings and double bonds.
        const int halogens = f + cl + br + j;
        const int maxH = 2 * c + 2 + n + p - halogens;
        const int unsaturation = z.between(0, c / 2 + 2);
        const int h = maxH - 2 * unsaturation;
        if (h < 0) continue;
        const int atoms = c + h + n + o + s + p + halogens;
        if (atoms < 10 || atoms > 80) continue;
        std::string out;
        piece(out, "C", c);
        piece(out, "H", h);
        piece(out, "Br", br);
        piece(out, "Cl", cl);
        piece(out, "F", f);
        piece(out, "J", j);
        piece(out, "N", n);
        piece(out, "O", o);
        piece(out, "P", p);
        piece(out, "S", s);
        return out;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240611;
    Zufall z(seed);
    std::string buf;
    for (long long i = 0; i < count; ++i) {
        buf += formula(z);
        buf += '\n';
        if (buf.size() > (1 << 16)) {
            std::fwrite(buf.data(), 1, buf.size(), stdout);
            buf.clear();
        }
    }
    std::fwrite(buf.data(), 1, buf.size(), stdout);
    return 0;
}
