// Measures the time from process start to the end of the first frame: runs
// the executable headless with a one-frame script, and times whole runs
// (exit included, so the figure is an upper bound). Prints the median and
// the best of N runs.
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

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string script = "/tmp/dressup-first-frame-" + std::to_string(getpid()) + ".txt";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("wait 1\n", f);
        std::fclose(f);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        char* args[] = {const_cast<char*>(DRESSUP_EXECUTABLE), const_cast<char*>("--headless"),
                        const_cast<char*>("--script"), const_cast<char*>(script.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, args[0], &quiet, nullptr, args, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        posix_spawn_file_actions_destroy(&quiet);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
    }
    std::remove(script.c_str());
    std::sort(ms.begin(), ms.end());
    std::printf("process start to first frame (whole run, %d runs): median %.1f ms, best %.1f ms\n", runs,
                ms[ms.size() / 2], ms.front());
    return 0;
}
