#include "cli/line_reader.h"

#include <algorithm>
#include <cstring>

namespace molarix::cli {

bool Zeilenleser::fuellen() {
    if (!in_) return false;
    in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    pos_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    return end_ > 0;
}

bool Zeilenleser::naechste(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !fuellen()) {
            if (!any) return false;
            break;
        }
        any = true;
        const char* start = buf_.data() + pos_;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        if (nl) {
            line.append(start, nl);
            pos_ += static_cast<std::size_t>(nl - start) + 1;
            break;
        }
        line.append(start, end_ - pos_);
        pos_ = end_;
    }
    ++nummer_;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t last = line.size();
    while (last > 0 && blank(line[last - 1])) --last;
    std::size_t first = 0;
    while (first < last && blank(line[first])) ++first;
    if (first > 0 || last < line.size()) line = line.substr(first, last - first);
    return true;
}

}  // namespace molarix::cli
