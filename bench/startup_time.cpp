// Measures the time from process start to the end of the first frame: runs
// the executable headless with a one-frame script, and times whole runs
// (exit included, so the figure is an upper bound). Prints the median and
// the best of N runs, paired run for run with a program that only starts
// SDL, and with another build's executable when one is given:
//
//   build/startup_time [RUNS] [OTHER_DRESSUP]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One whole run of the program, in milliseconds; negative when it failed.
double timedRun(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string script = "/tmp/dressup-first-frame-" + std::to_string(getpid()) + ".txt";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("wait 1\n", f);
        std::fclose(f);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Program {
        std::string label;
        std::vector<std::string> argv;
        std::vector<double> ms;
    };
    std::vector<Program> programs = {
        {"dressup", {DRESSUP_EXECUTABLE, "--headless", "--script", script}, {}},
        {"SDL start only", {SDL_START_EXECUTABLE}, {}},
    };
    if (argc > 2) programs.push_back({argv[2], {argv[2], "--headless", "--script", script}, {}});
    for (int i = 0; i < runs; ++i) {
        for (Program& p : programs) {
            const double ms = timedRun(p.argv);
            if (ms < 0) {
                std::fprintf(stderr, "%s: run %d failed\n", p.label.c_str(), i);
                return 1;
            }
            p.ms.push_back(ms);
        }
    }
    std::remove(script.c_str());
    std::printf("process start to first frame and exit (%d runs each, alternating):\n", runs);
    for (Program& p : programs) {
        std::sort(p.ms.begin(), p.ms.end());
        std::printf("  %-16s median %6.1f ms, best %6.1f ms\n", p.label.c_str(), p.ms[p.ms.size() / 2], p.ms.front());
    }
    return 0;
}
