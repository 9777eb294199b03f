#pragma once
// Output gathered in a buffer and written in large pieces: a command that prints millions
// of lines formats them straight into it instead of building a string per line.

#include <ostream>
#include <string>

namespace molarix::cli {

class Ausgabe {
  public:
    explicit Ausgabe(std::ostream& out) : out_(out) { buf_.reserve(kChunk + 4096); }
    ~Ausgabe() { flush(); }
    Ausgabe(const Ausgabe&) = delete;
    Ausgabe& operator=(const Ausgabe&) = delete;

    std::string& text() { return buf_; }
    // Called after each line or record: writes the buffer out once it is full.
    void weiter() {
        if (buf_.size() >= kChunk) flush();
    }
    void flush() {
        out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        buf_.clear();
    }

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buf_;
};

}  // namespace molarix::cli
