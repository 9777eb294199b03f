#pragma once
// One line of input after the other, streamed: nothing but the current line is held, and of
// a line longer than any formula only its beginning, so a file of ten million formulas, or
// one line of a hundred megabytes, costs no more memory than one formula.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace molarix::cli {

class Zeilenleser {
  public:
    // The bytes of a line kept at most: far more than the longest formula (60 characters of
    // at most 4 bytes each), so a line that is cut is refused as too long all the same.
    static constexpr std::size_t kHoechstens = 4096;

    explicit Zeilenleser(std::istream& in) : in_(in) {}
    // The next line without its end ("\n", or "\r\n"), and without blanks and tabs around
    // it; false at the end of the input. A last line without "\n" counts. Of a longer line
    // the first kHoechstens bytes (not splitting a UTF-8 character), see gekuerzt().
    bool naechste(std::string& line);
    // The 1-based number of the line naechste gave last.
    long long nummer() const { return nummer_; }
    // Whether naechste gave only the beginning of the line.
    bool gekuerzt() const { return gekuerzt_; }

  private:
    bool fuellen();

    std::istream& in_;
    std::vector<char> buf_ = std::vector<char>(1 << 16);
    std::size_t pos_ = 0, end_ = 0;
    long long nummer_ = 0;
    bool gekuerzt_ = false;
};

}  // namespace molarix::cli
