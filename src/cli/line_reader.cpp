#include "cli/line_reader.h"

#include <algorithm>
#include <cstring>

namespace molarix::cli {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Cuts text to at most n bytes, before a UTF-8 character that would not fit whole.
void cutAt(std::string& text, std::size_t n) {
    if (text.size() <= n) return;
    std::size_t cut = n;
    // Back over at most three continuation bytes to the lead byte of their character.
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
         ++k) {
        --cut;
    }
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = n;  // not UTF-8 there
    text.resize(cut);
}

}  // namespace

bool Zeilenleser::fuellen() {
    if (!in_) return false;
    in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    pos_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    return end_ > 0;
}

bool Zeilenleser::naechste(std::string& line) {
    line.clear();
    gekuerzt_ = false;
    bool any = false;
    bool beyond = false;  // something other than blanks came after the bytes kept
    // One byte more than kept is held, to cut before a character that would not fit whole.
    const std::size_t room = kHoechstens + 4;
    for (;;) {
        if (pos_ == end_ && !fuellen()) {
            if (!any) return false;
            break;
        }
        any = true;
        const char* start = buf_.data() + pos_;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const char* stop = nl ? nl : buf_.data() + end_;
        // Blanks before the first other character are never kept.
        if (line.empty()) {
            while (start < stop && blank(*start)) ++start;
        }
        const std::size_t take =
            std::min<std::size_t>(static_cast<std::size_t>(stop - start), room - line.size());
        line.append(start, take);
        if (!beyond) {
            beyond = std::any_of(start + take, stop, [](char c) { return !blank(c); });
        }
        pos_ = static_cast<std::size_t>(stop - buf_.data());
        if (nl) {
            ++pos_;
            break;
        }
    }
    ++nummer_;
    std::size_t last = line.size();
    if (!beyond) {
        while (last > 0 && blank(line[last - 1])) --last;
        line.resize(last);
    }
    if (beyond || line.size() > kHoechstens) {
        gekuerzt_ = true;
        cutAt(line, kHoechstens);
    }
    return true;
}

}  // namespace molarix::cli
