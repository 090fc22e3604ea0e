/*
 * Builds a recording fake of an external program and reads its records back. TempDir creates a
 * private directory under the system temp path and removes it, with everything in it, when
 * destroyed. FakeOpener writes a /bin/sh script there. On each run the script writes its pid,
 * parent pid, session id, open descriptors and arguments to runs/<pid>.done, then runs the test's
 * ending line. runs parses every finished record, and wait_for_runs polls until enough exist or
 * the time limit passes.
 */
#include "tests/unit/support/fake_opener.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shell-open-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so afterwards pattern holds the created
    // directory's path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write_file(const std::string& name, const std::string& text, unsigned mode) const {
    const std::string path = m_path + "/" + name;
    {
        // The inner scope closes the file before its mode is changed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    // With mode 0755, as the fake passes, the script can be executed directly.
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) throw std::runtime_error("chmod failed");
    return path;
}

FakeOpener::FakeOpener(const std::string& ending, const std::string& name) {
    // Records go in a subdirectory, so runs() sees only record files.
    m_records = m_dir.path() + "/runs";
    std::filesystem::create_directory(m_records);
    // The descriptors are listed first, before the script's own redirections
    // change them. Arguments are written NUL-separated, so any text survives;
    // the finished record is renamed into place so a reader never sees half.
    const std::string script =
        "#!/bin/sh\n"
        "record='" +
        m_records +
        "'/$$\n"
        "fds=$(for f in /proc/$$/fd/*; do printf '%s %s\\n' \"${f##*/}\" \"$(readlink \"$f\")\"; done)\n"
        "read -r pid comm state ppid pgrp sid rest < /proc/$$/stat\n"
        "{\n"
        "  printf '%s %s %s\\n' \"$pid\" \"$ppid\" \"$sid\"\n"
        "  printf '%s\\n\\n' \"$fds\"\n"
        "  printf '%s\\0' \"$@\"\n"
        "} > \"$record.tmp\"\n"
        "mv \"$record.tmp\" \"$record.done\"\n" +
        ending + "\n";
    // Each record is named by the running script's pid ($$), so separate runs write separate
    // files.
    m_program = m_dir.write_file(name, script, 0755);
}

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "pid ppid sid", one "fd target" line per descriptor, an empty line, then the
// arguments, each ended by a NUL.
OpenerRun parse_run(const std::string& text) {
    OpenerRun run;
    std::size_t line_end = text.find('\n');
    // The first line holds three numbers: pid, parent pid and session id.
    std::istringstream(text.substr(0, line_end)) >> run.pid >> run.parent_pid >> run.session_id;
    std::size_t start = line_end + 1;
    // Descriptor lines continue until the empty line (line_end == start) or until no line break is
    // left.
    while ((line_end = text.find('\n', start)) != std::string::npos && line_end > start) {
        const std::string line = text.substr(start, line_end - start);
        const auto space = line.find(' ');
        // For example, "1 /dev/null" sets descriptors[1] to "/dev/null".
        run.descriptors[std::stoi(line.substr(0, space))] = line.substr(space + 1);
        start = line_end + 1;
    }
    // Steps past the empty line, to where the arguments begin.
    start = line_end + 1;
    // Each argument ends at a NUL, and any text after the last NUL is ignored. For example,
    // "a\0b\0" gives {"a", "b"}.
    for (std::size_t nul = text.find('\0', start); nul != std::string::npos; nul = text.find('\0', start)) {
        run.args.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }
    return run;
}

}  // namespace

std::vector<OpenerRun> FakeOpener::runs() const {
    std::vector<OpenerRun> found;
    for (const auto& entry : std::filesystem::directory_iterator(m_records)) {
        // Skips ".tmp" records whose run has not finished writing.
        if (entry.path().extension() != ".done") continue;
        found.push_back(parse_run(read_file(entry.path())));
    }
    return found;
}

std::vector<OpenerRun> FakeOpener::wait_for_runs(std::size_t count, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Checks once before sleeping, so runs already present return at once. At the deadline it
    // returns what it has, even if there are fewer than count.
    auto found = runs();
    while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        found = runs();
    }
    return found;
}

}  // namespace test_support
