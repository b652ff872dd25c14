// Runs the built pella program as a separate process in a throwaway folder, the way people and
// bots start it: the fixture of the end-to-end and screenshot tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/SourceTree.h"

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string err;
};

// A throwaway folder for one test: data folders, scripts and captured output.
class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() {
        static int counter = 0;
        root =
            fs::temp_directory_path() / ("pella-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ProgramRun() override { fs::remove_all(root); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = root / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Spawns the program directly (no shell, so no quoting of paths), standard error to a file.
    // `env` entries ("NAME=value") are added to this process's environment, replacing the same names.
    // With a `wrapper` (a program found on the search path, with its own arguments), that runs
    // pella instead.
    ProcessResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::vector<std::string>& wrapper = {}) {
        const std::string pella = support::BinaryPath("src/app/pella").string();
        const std::string errFile = (root / "stderr.txt").string();
        std::vector<std::string> argv = wrapper;
        argv.push_back(pella);
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string program = argv.front();
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        std::vector<std::string> envStrings = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& extra : env) replaced = replaced || extra.starts_with(name + "=");
            if (!replaced) envStrings.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, raw.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ProcessResult result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
            return result;
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
        std::ifstream in(errFile);
        std::ostringstream text;
        text << in.rdbuf();
        result.err = text.str();
        return result;
    }

    fs::path root;
};

}  // namespace apptest
