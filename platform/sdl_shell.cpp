// Fork and exec of the player's shell.
#include "platform/sdl_shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ignores SIGINT and SIGQUIT for its lifetime, then puts the old handlers back.
class IgnoreTerminalSignals {
public:
    IgnoreTerminalSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_int_);
        sigaction(SIGQUIT, &ignore, &old_quit_);
    }
    ~IgnoreTerminalSignals() {
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGQUIT, &old_quit_, nullptr);
    }
    IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
    IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

private:
    struct sigaction old_int_ {};
    struct sigaction old_quit_ {};
};

// Waits for the child; false while it is still running.
bool reaped(pid_t pid, bool block) {
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, block ? 0 : WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;  // no such child any more
    }
}

}  // namespace

ShellEnd run_player_shell(const std::function<bool()>& keep_window) {
    if (!isatty(STDIN_FILENO)) return ShellEnd::NO_TERMINAL;
    const char* env = std::getenv("SHELL");
    const std::string shell = env != nullptr && env[0] != '\0' ? env : "/bin/sh";
    std::fflush(stdout);
    std::fflush(stderr);

    // Ignored before the fork, so that no signal slips in between; the child
    // puts the defaults back before it becomes the shell.
    IgnoreTerminalSignals ignore;
    pid_t pid = fork();
    if (pid < 0) return ShellEnd::NO_TERMINAL;
    if (pid == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        char* const argv[] = {const_cast<char*>(shell.c_str()), nullptr};
        execv(shell.c_str(), argv);
        _exit(127);
    }
    while (!reaped(pid, false)) {
        if (!keep_window()) {
            kill(pid, SIGHUP);
            // A shell that ignores the hang-up gets two seconds, then is killed.
            bool gone = false;
            for (int i = 0; i < 200 && !(gone = reaped(pid, false)); ++i) usleep(10'000);
            if (!gone) {
                kill(pid, SIGKILL);
                reaped(pid, true);
            }
            return ShellEnd::WINDOW_CLOSED;
        }
        usleep(10'000);
    }
    return ShellEnd::ENDED;
}
