#pragma once
// The standard output as a stream that remembers why a write failed: a full disk, a closed
// descriptor, a broken pipe. The stream goes bad at the first failure and writes nothing
// after it, so the command can end with the file error instead of a lost result.

#include <array>
#include <streambuf>

#include "engine/core/file_io.h"

namespace molarix::cli {

class FileOutputBuffer : public std::streambuf {
  public:
    explicit FileOutputBuffer(int fd) : fd_(fd) { setp(buf_.data(), buf_.data() + buf_.size()); }
    FileOutputBuffer(const FileOutputBuffer&) = delete;
    FileOutputBuffer& operator=(const FileOutputBuffer&) = delete;

    // The error code (errno) of the first write that failed, 0 while none did.
    int fehler() const { return fehler_; }

  protected:
    int_type overflow(int_type c) override {
        if (!leeren()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return leeren() ? 0 : -1; }

    // Large pieces (the batches' buffers) go out directly, without a copy.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < static_cast<std::streamsize>(buf_.size()) / 2) return std::streambuf::xsputn(s, n);
        if (!leeren()) return 0;
        fehler_ = writeAll(fd_, s, static_cast<std::size_t>(n));
        return fehler_ == 0 ? n : 0;
    }

  private:
    bool leeren() {
        if (fehler_ != 0) return false;
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        setp(buf_.data(), buf_.data() + buf_.size());
        if (n > 0) fehler_ = writeAll(fd_, buf_.data(), n);
        return fehler_ == 0;
    }

    int fd_;
    int fehler_ = 0;
    std::array<char, 1 << 16> buf_{};
};

}  // namespace molarix::cli
