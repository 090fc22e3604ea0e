#include "open_external/process_launch.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX sigaction and sigset_t, not C signal()
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>

// Declared here because only some C libraries declare it in unistd.h.
extern "C" char** environ;  // NOLINT(readability-redundant-declaration)

namespace open_external {

namespace {

base::Error os_error(int error) { return base::Error{std::generic_category().message(error)}; }

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// When this process runs with a standard stream closed, a new descriptor can
// land on 0, 1 or 2, and the child's redirection would then overwrite it.
base::Result<Descriptor> above_standard_streams(Descriptor fd) {
    if (fd.get() > 2) return fd;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return os_error(errno);
    return Descriptor(moved);
}

base::Result<Descriptor> open_null_device() {
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) return os_error(errno);
    return above_standard_streams(Descriptor(fd));
}

struct ReportPipe {
    Descriptor read;
    Descriptor write;
};

// Close-on-exec both ends: a successful exec closes the write end, which the
// parent reads as end of file.
base::Result<ReportPipe> open_report_pipe() {
    int fds[2];
#if defined(__linux__)
    if (::pipe2(fds, O_CLOEXEC) != 0) return os_error(errno);
#else
    if (::pipe(fds) != 0) return os_error(errno);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    auto read = above_standard_streams(Descriptor(fds[0]));
    auto write = above_standard_streams(Descriptor(fds[1]));
    if (!read) return base::Error{read.error()};
    if (!write) return base::Error{write.error()};
    return ReportPipe{std::move(*read), std::move(*write)};
}

// Everything the child needs, made before forking: between fork and exec only
// async-signal-safe calls are allowed, so the child must not allocate.
struct ChildPlan {
    const char* program = nullptr;
    std::vector<char*> argv;
    int null_fd = -1;
    int report_fd = -1;
    int max_fd = 0;
    bool new_session = false;
};

ChildPlan make_plan(const std::vector<std::string>& argv, int null_fd, int report_fd, bool new_session) {
    ChildPlan plan;
    plan.program = argv.front().c_str();
    plan.argv.reserve(argv.size() + 1);
    for (const auto& arg : argv) plan.argv.push_back(const_cast<char*>(arg.c_str()));
    plan.argv.push_back(nullptr);
    plan.null_fd = null_fd;
    plan.report_fd = report_fd;
    const long open_max = ::sysconf(_SC_OPEN_MAX);
    plan.max_fd = (open_max <= 0 || open_max > 65536) ? 65536 : static_cast<int>(open_max);
    plan.new_session = new_session;
    return plan;
}

[[noreturn]] void fail_in_child(int report_fd, int error) noexcept {
    // Should the write fail, the parent still sees the exit status.
    [[maybe_unused]] const ssize_t written = ::write(report_fd, &error, sizeof error);
    ::_exit(127);
}

void close_inherited_descriptors(int keep, int max_fd) noexcept {
#if defined(__linux__)
    const bool below_closed = keep <= 3 || ::close_range(3, static_cast<unsigned>(keep - 1), 0) == 0;
    if (below_closed && ::close_range(static_cast<unsigned>(keep + 1), UINT_MAX, 0) == 0) return;
#endif
    for (int fd = 3; fd < max_fd; ++fd) {
        if (fd != keep) ::close(fd);
    }
}

[[noreturn]] void exec_in_child(const ChildPlan& plan) noexcept {
    if (plan.new_session && ::setsid() < 0) fail_in_child(plan.report_fd, errno);
    for (int stream = 0; stream <= 2; ++stream) {
        if (::dup2(plan.null_fd, stream) < 0) fail_in_child(plan.report_fd, errno);
    }
    close_inherited_descriptors(plan.report_fd, plan.max_fd);

    // Ignored signals stay ignored across exec; the program should start with
    // the defaults and nothing blocked, whatever this process had set.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigemptyset(&default_action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        ::sigaction(signal_number, &default_action, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execve(plan.program, plan.argv.data(), environ);
    fail_in_child(plan.report_fd, errno);
}

// No handler of this process may run in the child before exec: signals stay
// blocked from just before fork until the child has reset them.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &m_previous);
    }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

// The child's errno when it could not exec, nothing once exec closed the pipe.
base::Result<std::optional<int>> read_report(int fd) {
    unsigned char bytes[sizeof(int)];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return os_error(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) return std::optional<int>{};
    if (got < sizeof bytes) return base::Error{"the starting process reported an incomplete error"};
    int error = 0;
    std::memcpy(&error, bytes, sizeof error);
    return std::optional<int>{error};
}

base::Result<int> wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return os_error(errno);
    }
    return status;
}

struct Prepared {
    Descriptor null_device;
    ReportPipe report;
    ChildPlan plan;
};

base::Result<Prepared> prepare(const std::vector<std::string>& argv, bool new_session) {
    if (argv.empty() || argv.front().empty()) return os_error(ENOENT);
    auto null_device = ORVANE_TRY(open_null_device());
    auto report = ORVANE_TRY(open_report_pipe());
    ChildPlan plan = make_plan(argv, null_device.get(), report.write.get(), new_session);
    return Prepared{std::move(null_device), std::move(report), std::move(plan)};
}

}  // namespace

base::Result<void> start_detached(const std::vector<std::string>& argv) {
    auto prepared = ORVANE_TRY(prepare(argv, true));
    const ChildPlan& plan = prepared.plan;

    pid_t intermediate = -1;
    int fork_error = 0;
    {
        SignalsBlocked blocked;
        intermediate = ::fork();
        if (intermediate == 0) {
            // The intermediate process only forks the opener and leaves, so the
            // opener is handed to the system's reaper rather than to us.
            const pid_t opener = ::fork();
            if (opener < 0) fail_in_child(plan.report_fd, errno);
            if (opener == 0) exec_in_child(plan);
            ::_exit(0);
        }
        fork_error = errno;
    }
    if (intermediate < 0) return os_error(fork_error);
    prepared.report.write.reset();

    auto intermediate_status = wait_for(intermediate);
    auto report = ORVANE_TRY(read_report(prepared.report.read.get()));
    if (report.has_value()) return os_error(*report);
    // Without a report the opener has executed; an intermediate that died some
    // other way (it cannot fail silently otherwise) is still a failure.
    if (intermediate_status && !(WIFEXITED(*intermediate_status) && WEXITSTATUS(*intermediate_status) == 0)) {
        return base::Error{"the intermediate process failed before starting the program"};
    }
    return {};
}

base::Result<int> run_and_wait(const std::vector<std::string>& argv) {
    auto prepared = ORVANE_TRY(prepare(argv, false));

    pid_t child = -1;
    int fork_error = 0;
    {
        SignalsBlocked blocked;
        child = ::fork();
        if (child == 0) exec_in_child(prepared.plan);
        fork_error = errno;
    }
    if (child < 0) return os_error(fork_error);
    prepared.report.write.reset();

    auto report = read_report(prepared.report.read.get());
    auto status = wait_for(child);
    if (!report) return base::Error{report.error()};
    if (report->has_value()) return os_error(**report);
    return status;
}

}  // namespace open_external
