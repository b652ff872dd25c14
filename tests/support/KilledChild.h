// A child process killed with SIGKILL at a moment the test picks: for what must survive a process
// that dies without any exit path running (a flush cut halfway, a run ended between saves).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Log.h"

namespace support {

enum class ChildEnd { Killed, Finished, Failed };

// Forks; the child (its log kept off standard error) runs `work`, which calls the `ready` it is
// given once the moment the test waits for has come, and exits when `work` returns. The parent
// waits for that call, then `delay`, kills the child and reaps it. Failed: the fork, the pipe or
// the wait went wrong (reported as a test failure) or the child never called `ready`.
inline ChildEnd KillChildWhenReady(const std::function<void(const std::function<void()>& ready)>& work,
                                   std::chrono::microseconds delay = {}) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return ChildEnd::Failed;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return ChildEnd::Failed;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        engine::LogSinks::Get().SetStderr(false);
        work([&] {
            if (::write(pipeEnds[1], "r", 1) != 1) ::_exit(2);
        });
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char signal = 0;
    const bool ready = ::read(pipeEnds[0], &signal, 1) == 1;
    ::close(pipeEnds[0]);
    if (ready) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid failed";
        return ChildEnd::Failed;
    }
    if (!ready) {
        ADD_FAILURE() << "the child ended before it was ready";
        return ChildEnd::Failed;
    }
    return WIFSIGNALED(status) ? ChildEnd::Killed : ChildEnd::Finished;
}

}  // namespace support
