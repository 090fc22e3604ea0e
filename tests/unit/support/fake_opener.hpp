#pragma once

// A stand-in for the system's opener: a shell script in a fresh temporary
// directory that records how it was started (its arguments, pid, parent pid,
// session id and open descriptors) into one file per run, then ends the way
// the test asks.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct OpenerRun {
    long pid = 0;
    long parent_pid = 0;
    long session_id = 0;
    std::map<int, std::string> descriptors;  // fd -> what it refers to
    std::vector<std::string> args;           // without argv[0]
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes `text` to `name` inside the directory with the given mode.
    std::string write_file(const std::string& name, const std::string& text, unsigned mode) const;

private:
    std::string m_path;
};

class FakeOpener {
public:
    // `ending` is the script's last line, e.g. "exit 0", "exit 3" or "kill -KILL $$".
    explicit FakeOpener(const std::string& ending = "exit 0", const std::string& name = "fake-opener");

    const std::string& program() const { return m_program; }
    const TempDir& dir() const { return m_dir; }

    // The completed runs so far.
    std::vector<OpenerRun> runs() const;
    // Waits (up to `limit`) until at least `count` runs have completed.
    std::vector<OpenerRun> wait_for_runs(std::size_t count,
                                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    TempDir m_dir;
    std::string m_records;
    std::string m_program;
};

}  // namespace test_support
