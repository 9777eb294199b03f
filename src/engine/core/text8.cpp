#include "engine/core/text8.h"

namespace molarix {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0U) == 0x80U;
}

// The length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when
// the bytes there are no such sequence.
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& code) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80U) {
        code = c;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if (c >= 0xC2U && c <= 0xDFU) {
        length = 2, code = c & 0x1FU, min = 0x80;
    } else if (c >= 0xE0U && c <= 0xEFU) {
        length = 3, code = c & 0x0FU, min = 0x800;
    } else if (c >= 0xF0U && c <= 0xF4U) {
        length = 4, code = c & 0x07U, min = 0x10000;
    } else {
        return 0;  // a continuation byte, C0, C1 or F5 to FF in first place
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(b)) return 0;
        code = (code << 6) | (b & 0x3FU);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Plain ASCII runs are the common case.
        if (static_cast<unsigned char>(text[i]) < 0x80U) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t n = sequenceAt(text, i, code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8ToLatin1(std::string_view text) {
    if (!isUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        i += sequenceAt(text, i, code);
        out += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return out;
}

void appendLatin1AsUtf8(std::string& out, std::string_view latin1) {
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80U) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0U | (c >> 6));
            out += static_cast<char>(0x80U | (c & 0x3FU));
        }
    }
}

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    appendLatin1AsUtf8(out, latin1);
    return out;
}

std::string shownAsUtf8(std::string_view text) {
    return isUtf8(text) ? std::string(text) : latin1ToUtf8(text);
}

std::string trimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace molarix
