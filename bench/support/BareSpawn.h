#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

// A program started the plainest way there is, posix_spawn and waitpid: the floor that the
// benchmarks hold the program's own ways of starting programs against.
class BareSpawn {
public:
    // `quiet` sends the program's output to /dev/null.
    explicit BareSpawn(std::vector<std::string> argv, bool quiet = false)
        : m_pieces(std::move(argv)), m_quiet(quiet) {
        for (std::string& piece : m_pieces) m_argv.push_back(piece.data());
        m_argv.push_back(nullptr);
    }

    // True when the program ran and exited with 0.
    bool Run() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (m_quiet) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        pid_t pid = 0;
        int status = 0;
        const bool started =
            posix_spawn(&pid, m_argv[0], &actions, nullptr, m_argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

private:
    std::vector<std::string> m_pieces;
    std::vector<char*> m_argv;
    bool m_quiet;
};
