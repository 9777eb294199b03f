#pragma once
// Runs molarix-cli in a temporary folder and captures what it prints.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/elements/element_table.h"

namespace molarix::test {

struct CliResult {
    int status = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

class CliFolder {
  public:
    CliFolder() {
        char name[] = "/tmp/molarix-cli-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    ~CliFolder() { std::filesystem::remove_all(dir_); }
    CliFolder(const CliFolder&) = delete;
    CliFolder& operator=(const CliFolder&) = delete;

    std::string path(const std::string& file) const { return (dir_ / file).string(); }

    // Writes a file into the folder, byte for byte (input for the "-" forms).
    void write(const std::string& file, const std::string& content) const {
        if (FILE* f = std::fopen(path(file).c_str(), "wb")) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    }

    // Runs the tool with the given arguments (already shell-quoted) in this folder. HOME is
    // the folder and MOLARIX_HOME is not set, so that no element file of the machine's user
    // is found.
    CliResult run(const std::string& args) const { return runWith("", args); }

    // The same with shell assignments of the environment before it ("MOLARIX_HOME=/x").
    CliResult runWith(const std::string& environment, const std::string& args) const {
        return runProgram(environment.empty() ? "" : "export " + environment + "; ", MOLARIX_CLI,
                          args);
    }

    // Any program (a copy of the tool), after shell commands (an export, a cd).
    CliResult runProgram(const std::string& before, const std::string& program,
                         const std::string& args) const {
        const std::string errFile = path("stderr.txt");
        const std::string cmd = "cd '" + dir_.string() + "' && export HOME='" + dir_.string() +
                                "' && unset MOLARIX_HOME && " + before + "'" + program + "' " +
                                args + " 2>'" + errFile + "'";
        CliResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        std::size_t n = 0;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        if (FILE* e = std::fopen(errFile.c_str(), "rb")) {
            while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
            std::fclose(e);
        }
        return r;
    }

  private:
    std::filesystem::path dir_;
};

}  // namespace molarix::test
