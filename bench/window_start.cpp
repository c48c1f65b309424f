// Time from process start to the window's first complete frame (every
// picture in view drawn), over N runs: runs the executable with --stats,
// which prints that frame's time on the monotonic clock, then ends it.
// Given several executables (a build before and after a change), their runs
// alternate, so a busy machine weighs on each alike.
// Needs a display (Xvfb will do; start it with -noreset, or an X server
// resets itself, for some 45 ms, whenever its last client leaves, as one
// with a desktop never does); the renderer is SDL_RENDER_DRIVER's,
// software unless set.
//
//   build/window_start [RUNS] [DRESSUP...]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

double monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Milliseconds from spawning to the first complete frame; negative on failure.
double run(const char* executable) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>(executable), const_cast<char*>("--stats"), nullptr};
    const double start = monotonic();
    pid_t pid;
    const int spawned = posix_spawn(&pid, executable, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    double ms = -1;
    std::FILE* in = fdopen(out[0], "r");
    char line[512];
    while (in && std::fgets(line, sizeof line, in)) {
        double at = 0;
        if (const char* p = std::strstr(line, "at monotonic "); p && std::sscanf(p, "at monotonic %lf", &at) == 1) {
            ms = (at - start) * 1000;
            break;
        }
    }
    kill(pid, SIGTERM);
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<const char*> executables(argv + std::min(argc, 2), argv + argc);
    if (executables.empty()) executables.push_back(DRESSUP_EXECUTABLE);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::vector<double>> ms(executables.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t e = 0; e < executables.size(); ++e) {
            const double m = run(executables[e]);
            if (m < 0) {
                std::fprintf(stderr, "%s, run %d: no complete frame reported (is there a display?)\n", executables[e], i);
                return 1;
            }
            ms[e].push_back(m);
        }
    }
    for (size_t e = 0; e < executables.size(); ++e) {
        std::sort(ms[e].begin(), ms[e].end());
        std::printf("process start to the window's first complete frame (%d runs): median %.1f ms, best %.1f ms",
                    runs, ms[e][ms[e].size() / 2], ms[e].front());
        if (executables.size() > 1) std::printf("  %s", executables[e]);
        std::printf("\n");
    }
    return 0;
}
