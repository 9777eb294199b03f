#pragma once
// One line of input after the other, streamed: nothing but the current line is held, so a
// file of ten million formulas costs no more memory than one.

#include <istream>
#include <string>
#include <vector>

namespace molarix::cli {

class Zeilenleser {
  public:
    explicit Zeilenleser(std::istream& in) : in_(in) {}
    // The next line without its end ("\n", or "\r\n"), and without blanks and tabs around
    // it; false at the end of the input. A last line without "\n" counts.
    bool naechste(std::string& line);
    // The 1-based number of the line naechste gave last.
    long long nummer() const { return nummer_; }

  private:
    bool fuellen();

    std::istream& in_;
    std::vector<char> buf_ = std::vector<char>(1 << 16);
    std::size_t pos_ = 0, end_ = 0;
    long long nummer_ = 0;
};

}  // namespace molarix::cli
