#include "engine/hires/observed_peaks.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace molarix {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A number as observed-peak-list fields write it, with commaDecimal: ',' in place of '.'.
// The whole field must be the number.
std::optional<double> fieldNumber(std::string_view field, bool commaDecimal) {
    field = trimmed(field);
    if (field.empty() || field.size() > 64) return std::nullopt;
    std::string text(field);
    if (text.front() == '+') text.erase(0, 1);
    if (commaDecimal) {
        if (text.find('.') != std::string::npos) return std::nullopt;
        for (char& c : text) {
            if (c == ',') c = '.';
        }
    }
    // from_chars would read "inf" and "nan"; a number starts with a digit or a point.
    const std::size_t firstDigit = text.front() == '-' ? 1 : 0;
    if (firstDigit >= text.size() ||
        !((text[firstDigit] >= '0' && text[firstDigit] <= '9') || text[firstDigit] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || separators.find(line[i]) != std::string_view::npos) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// Splits at any run of the separators (blanks and, when given, ',').
std::vector<std::string_view> splitRuns(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> fields;
    for (const std::string_view f : split(line, separators)) {
        if (!f.empty()) fields.push_back(f);
    }
    return fields;
}

std::optional<ObservedPeak> readLine(std::string_view line) {
    std::vector<std::string_view> fields;
    bool commaDecimal = false;
    if (line.find_first_of("\t;") != std::string_view::npos) {
        fields = split(line, "\t;");
        commaDecimal = line.find('.') == std::string_view::npos;
    } else if (line.find('.') != std::string_view::npos) {
        // ", " between fields is one separator: a ',' and blanks around it.
        std::vector<std::string_view> parts = split(line, ",");
        for (const std::string_view part : parts) {
            const std::string_view t = trimmed(part);
            if (t.empty() && parts.size() > 1) return std::nullopt;  // an empty CSV field
            for (const std::string_view f : splitRuns(t, " \v\f")) fields.push_back(f);
        }
    } else {
        fields = splitRuns(line, " \v\f");
        commaDecimal = fields.size() >= 2;
        if (!commaDecimal) fields = split(line, ",");
    }
    if (fields.size() < 2) return std::nullopt;
    const auto mz = fieldNumber(fields[0], commaDecimal);
    const auto intensity = fieldNumber(fields[1], commaDecimal);
    if (!mz || !intensity || !(*mz > 0) || !(*intensity >= 0)) return std::nullopt;
    return ObservedPeak{*mz, *intensity};
}

}  // namespace

ObservedPeakList readObservedPeaks(std::string_view text) {
    ObservedPeakList result;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) {  // past "\r\n", '\n' or '\r'
            pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
        }
        ++lineNumber;
        if (line.find_first_not_of(" \t\v\f") == std::string_view::npos) continue;
        if (const auto peak = readLine(line)) {
            result.peaks.push_back(*peak);
        } else {
            ++result.skippedLines;
            if (result.skippedLineNumbers.size() < 100) {
                result.skippedLineNumbers.push_back(lineNumber);
            }
        }
    }
    return result;
}

}  // namespace molarix
