// randomplayer: a seeded random player of the game, run headless.
//
// For each seed it writes a plausible script (taps on the buttons of the
// screen it guesses the game is on, taps anywhere, drags, presses off the
// edge, keys, waits, and dumps of the scene graph whenever it guesses a
// screen has settled), runs the executable on it and checks the run: exit
// status 0, no sanitizer report, no hang, the title screen's node count the
// same every time it comes back, the studio's node count within a bound and
// the peak memory within a bound. A failing seed prints the one command that
// replays it; its script and output stay in the work folder.
//
// It does not read the game's state while a script runs: the script is
// written ahead, so the guess of where the game is can be wrong, and the
// dumps tell how often it was right.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Settings {
    std::string game;                 // --game: the dressup executable
    std::string assets;               // --assets: passed on when given
    std::string work = "randomplayer-work";  // --work: scripts, dumps, output
    unsigned long long seed = 1;      // --seed: the first seed
    int runs = 1;                     // --runs: seeds seed .. seed+runs-1
    long events = 20000;              // --events: script lines per run
    int jobs = 1;                     // --jobs: runs at once
    int width = 768, height = 1024;   // --size WxH
    double timeoutSeconds = 0;        // --timeout: per run; 0: from the events
    long maxRssMb = 2048;             // --max-rss-mb
    int studioAllowance = 400;        // --studio-allowance: nodes over the first studio dump
    bool keep = false;                // --keep: keep the work files of passing runs
};

// --- the script -------------------------------------------------------------

enum class Screen { Title, TitleQuit, Selection, SelectionQuit, Studio, StudioQuit, StudioMenu, StudioConfirm };

const char* screenName(Screen s) {
    switch (s) {
        case Screen::Title: return "title";
        case Screen::TitleQuit: return "title quit panel";
        case Screen::Selection: return "selection";
        case Screen::SelectionQuit: return "selection quit panel";
        case Screen::Studio: return "studio";
        case Screen::StudioQuit: return "studio quit panel";
        case Screen::StudioMenu: return "studio menu";
        case Screen::StudioConfirm: return "studio confirmation";
    }
    return "?";
}

// The layer class a dump shows for a guessed screen.
const char* classOf(Screen s) {
    switch (s) {
        case Screen::Title:
        case Screen::TitleQuit: return "HelloWorld";
        case Screen::Selection:
        case Screen::SelectionQuit: return "Selection";
        default: return "MakeUpLayer";
    }
}

// A button of a screen, in view pixels of the 768x1024 design, and where a
// press on it leads (after `settle` frames), if anywhere.
struct Hot {
    float x, y;
    std::optional<Screen> leadsTo;
    int settle;
    int stageStep = 0;  // studio: -1 back a stage, +1 forward
};

const std::map<Screen, std::vector<Hot>>& hotPoints() {
    static const std::map<Screen, std::vector<Hot>> table = {
        {Screen::Title, {{480, 558, Screen::Selection, 70}, {90, 940, {}, 5}, {680, 940, {}, 5}}},
        {Screen::TitleQuit, {{474, 547, Screen::Title, 30}}},
        {Screen::Selection, {{197, 485, Screen::Studio, 70}, {570, 485, Screen::Studio, 70}}},
        {Screen::SelectionQuit, {{474, 547, Screen::Selection, 30}, {294, 547, Screen::Title, 45}}},
        {Screen::Studio,
         {{714, 44, {}, 60, +1}, {615, 44, {}, 60, -1}, {60, 64, Screen::StudioMenu, 40},
          {90, 784, {}, 5},  // the eraser
          {250, 879, {}, 5}, {530, 864, {}, 5}, {720, 884, {}, 40}, {55, 884, {}, 40},
          {715, 274, {}, 5}, {715, 394, {}, 5}, {715, 514, {}, 5}, {715, 634, {}, 5},
          {715, 184, {}, 5}, {715, 709, {}, 5}, {60, 224, {}, 5}, {60, 344, {}, 5},
          {60, 464, {}, 5}, {60, 584, {}, 5}, {60, 704, {}, 5}, {60, 824, {}, 5}, {60, 264, {}, 5}}},
        {Screen::StudioMenu, {{60, 64, Screen::Studio, 40}, {260, 64, Screen::StudioConfirm, 10}, {160, 64, {}, 5}}},
        {Screen::StudioConfirm, {{477, 579, Screen::Title, 45}, {290, 579, Screen::Studio, 10}}},
        {Screen::StudioQuit, {{474, 547, Screen::Studio, 30}, {294, 547, Screen::Title, 45}}},
    };
    return table;
}

struct Dump {
    std::string file;
    Screen guess;
};

struct Script {
    std::vector<std::string> lines;
    std::vector<Dump> dumps;
    long events = 0;
    std::map<Screen, long> guessedVisits;
};

class Writer {
public:
    Writer(const Settings& s, unsigned long long seed, const std::string& prefix)
        : s_(s), random_(seed), prefix_(prefix) {}

    Script write() {
        line("wait 120");
        dump();
        while (script_.events < s_.events) act();
        // The end: a last look at where the game is.
        line("wait 90");
        dump();
        return std::move(script_);
    }

private:
    void line(const std::string& text) {
        script_.lines.push_back(text);
        ++script_.events;
    }
    std::string point(float x, float y) {
        std::ostringstream out;
        out << x * s_.width / 768 << ' ' << y * s_.height / 1024;
        return out.str();
    }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    void dump() {
        const std::string file = prefix_ + "-dump-" + std::to_string(script_.dumps.size()) + ".json";
        script_.lines.push_back("dump " + file);
        script_.dumps.push_back({file, screen_});
    }

    void go(Screen to, int settle) {
        line("wait " + std::to_string(settle));
        if (to == Screen::Studio && screen_ != Screen::Studio && screen_ != Screen::StudioMenu &&
            screen_ != Screen::StudioConfirm && screen_ != Screen::StudioQuit)
            stage_ = 0;
        const bool screenChanged = std::string(classOf(to)) != classOf(screen_);
        screen_ = to;
        ++script_.guessedVisits[to];
        if (screenChanged || chance(0.05)) dump();
    }

    void tapHot() {
        const std::vector<Hot>& hots = hotPoints().at(screen_);
        const Hot& h = hots[size_t(between(0, int(hots.size()) - 1))];
        // Exit on the title screen's panel would end the run: only rarely.
        line("tap " + point(h.x + uniform(-6, 6), h.y + uniform(-6, 6)));
        if (h.stageStep != 0) {
            const int next = stage_ + h.stageStep;
            if (next < 0) {
                go(Screen::Selection, 70);
                return;
            }
            stage_ = std::min(next, 2);
        }
        if (h.leadsTo) go(*h.leadsTo, h.settle);
        else line("wait " + std::to_string(h.settle));
    }

    void drag(bool offEdge) {
        float x = uniform(0, 768), y = uniform(0, 1024);
        if (offEdge && chance(0.5)) x = uniform(-700, 1500), y = uniform(-1000, 2000);
        else if (screen_ == Screen::Studio && chance(0.5)) x = 90, y = 784;  // the eraser over the face
        line("press " + point(x, y));
        const int moves = between(1, 30);
        for (int i = 0; i < moves && script_.events < s_.events; ++i) {
            if (offEdge) {
                x = uniform(-700, 1500);
                y = uniform(-1000, 2000);
            } else {
                x = std::clamp(x + uniform(-60, 60), 0.0f, 768.0f);
                y = std::clamp(y + uniform(-60, 60), 0.0f, 1024.0f);
            }
            line("move " + point(x, y));
            if (chance(0.7)) line("wait " + std::to_string(between(1, 3)));
        }
        line("release " + point(x, y));
        line("wait " + std::to_string(between(1, 10)));
    }

    void key() {
        static const char* keys[] = {"key", "key Escape", "key Return", "key A", "key Space"};
        line(keys[between(0, 4)]);
        switch (screen_) {
            case Screen::Title: go(Screen::TitleQuit, 25); break;
            case Screen::Selection: go(Screen::SelectionQuit, 25); break;
            case Screen::Studio:
            case Screen::StudioMenu:
            case Screen::StudioConfirm: go(Screen::StudioQuit, 25); break;
            default: line("wait 10"); break;
        }
    }

    void act() {
        const double r = uniform(0, 1);
        if (screen_ == Screen::TitleQuit && r < 0.4) {
            // Not now, most of the time: Exit would end the run early.
            line("tap " + point(474, 547));
            go(Screen::Title, 30);
        } else if (r < 0.45) {
            tapHot();
        } else if (r < 0.62) {
            line("tap " + point(uniform(0, 768), uniform(0, 1024)));
            if (chance(0.5)) line("wait " + std::to_string(between(1, 20)));
        } else if (r < 0.77) {
            drag(false);
        } else if (r < 0.82) {
            drag(true);
        } else if (r < 0.86) {
            key();
        } else if (r < 0.90) {
            // Presses and releases in one frame, and a release of a finger
            // that is not down.
            line("press " + point(uniform(0, 768), uniform(0, 1024)));
            line("release " + point(uniform(0, 768), uniform(0, 1024)));
            if (chance(0.5)) line("release " + point(uniform(0, 768), uniform(0, 1024)));
            line("wait 1");
        } else if (r < 0.97) {
            line("wait " + std::to_string(between(0, 90)));
        } else {
            dump();
        }
    }

    const Settings& s_;
    std::mt19937_64 random_;
    std::string prefix_;
    Script script_;
    Screen screen_ = Screen::Title;
    int stage_ = 0;
};

// --- a run ------------------------------------------------------------------

struct Outcome {
    bool ok = true;
    std::string why;
    long rssMb = 0;
    double seconds = 0;
    long events = 0;
    int dumps = 0, dumpsRead = 0, guessesRight = 0;
    std::map<std::string, int> classesSeen;
    std::map<Screen, long> guessedVisits;
    int titleNodes = -1;   // the title's count in this run
    int studioFirst = -1, studioMax = -1;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int countOf(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

std::string firstClass(const std::string& dump) {
    const std::string key = "\"class\": \"";
    const size_t at = dump.find(key);
    if (at == std::string::npos) return "";
    const size_t end = dump.find('"', at + key.size());
    return dump.substr(at + key.size(), end - at - key.size());
}

// The first line of a sanitizer's report, if the output has one.
std::string sanitizerReport(const std::string& output) {
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "ERROR: ThreadSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"}) {
        const size_t at = output.find(marker);
        if (at == std::string::npos) continue;
        const size_t begin = output.rfind('\n', at);
        const size_t end = output.find('\n', at);
        return output.substr(begin == std::string::npos ? 0 : begin + 1,
                             (end == std::string::npos ? output.size() : end) - (begin == std::string::npos ? 0 : begin + 1));
    }
    return "";
}

Outcome runSeed(const Settings& s, unsigned long long seed) {
    Outcome o;
    const std::string prefix = (fs::absolute(s.work) / ("seed-" + std::to_string(seed))).string();
    Script script = Writer(s, seed, prefix).write();
    o.events = script.events;
    o.dumps = int(script.dumps.size());
    o.guessedVisits = script.guessedVisits;
    {
        std::ofstream out(prefix + ".txt");
        out << "# randomplayer seed " << seed << ", " << script.events << " events\n";
        for (const std::string& l : script.lines) out << l << '\n';
    }
    const std::string outputFile = prefix + ".out";
    const double timeout = s.timeoutSeconds > 0 ? s.timeoutSeconds : 60 + double(s.events) / 500;

    std::vector<std::string> args = {s.game, "--headless", "--script", prefix + ".txt", "--size",
                                     std::to_string(s.width) + "x" + std::to_string(s.height)};
    if (!s.assets.empty()) args.insert(args.end(), {"--assets", s.assets});
    // Spawned, not forked: with the other runs' threads allocating, a forked
    // child that allocated before exec could wait forever on a lock one of
    // them held at the fork (the sanitizers' allocator does), a hang that
    // is not the game's. Everything the child needs is made here.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
        if (!std::getenv(name)) environment.push_back(std::string(name) + "=dummy");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        o.ok = false;
        o.why = "cannot run " + s.game + ": " + std::strerror(spawned);
        return o;
    }
    int status = 0;
    rusage usage{};
    bool hung = false;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeout) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.rssMb = usage.ru_maxrss / 1024;
    const std::string output = readFile(outputFile);
    auto fail = [&](const std::string& why) {
        if (o.ok) {
            o.ok = false;
            o.why = why;
        }
    };
    if (hung) fail("no end after " + std::to_string(int(timeout)) + " s (a hang)");
    else if (WIFSIGNALED(status)) fail("killed by signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0) fail("exit status " + std::to_string(WEXITSTATUS(status)));
    if (const std::string report = sanitizerReport(output); !report.empty()) fail("sanitizer: " + report);
    if (o.rssMb > s.maxRssMb) fail("peak memory " + std::to_string(o.rssMb) + " MB over " + std::to_string(s.maxRssMb));

    for (const Dump& d : script.dumps) {
        if (!fs::exists(d.file)) continue;  // the run ended before it
        const std::string json = readFile(d.file);
        ++o.dumpsRead;
        const std::string cls = firstClass(json);
        ++o.classesSeen[cls];
        if (cls == classOf(d.guess)) ++o.guessesRight;
        if (json.find("\"transition\": true") != std::string::npos) continue;
        const int nodes = countOf(json, "\"kind\":");
        if (cls == "HelloWorld") {
            if (o.titleNodes < 0) o.titleNodes = nodes;
            else if (nodes != o.titleNodes)
                fail("the title screen came back with " + std::to_string(nodes) + " nodes, not " +
                     std::to_string(o.titleNodes) + " (" + d.file + ")");
        } else if (cls == "MakeUpLayer") {
            if (o.studioFirst < 0) o.studioFirst = nodes;
            o.studioMax = std::max(o.studioMax, nodes);
            if (nodes > o.studioFirst + s.studioAllowance)
                fail("the studio has " + std::to_string(nodes) + " nodes, over " + std::to_string(o.studioFirst) +
                     " + " + std::to_string(s.studioAllowance) + " (" + d.file + ")");
        }
    }
    if (o.ok && !s.keep) {
        fs::remove(prefix + ".txt");
        fs::remove(outputFile);
        for (const Dump& d : script.dumps) fs::remove(d.file);
        // Shots and traces are never asked for; nothing else is left.
    }
    return o;
}

std::string replayCommand(const char* self, const Settings& s, unsigned long long seed) {
    std::ostringstream out;
    out << fs::absolute(self).lexically_normal().string() << " --game "
        << fs::absolute(s.game).lexically_normal().string();
    if (!s.assets.empty()) out << " --assets " << s.assets;
    out << " --seed " << seed << " --runs 1 --events " << s.events << " --size " << s.width << 'x' << s.height
        << " --max-rss-mb " << s.maxRssMb << " --studio-allowance " << s.studioAllowance;
    if (s.timeoutSeconds > 0) out << " --timeout " << s.timeoutSeconds;
    out << " --keep";
    return out.str();
}

int usage() {
    std::fprintf(stderr,
                 "usage: randomplayer --game DRESSUP [--seed N] [--runs R] [--events E] [--jobs J]\n"
                 "                    [--size WxH] [--assets DIR] [--work DIR] [--timeout SECONDS]\n"
                 "                    [--max-rss-mb MB] [--studio-allowance NODES] [--keep]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--keep") s.keep = true;
        else if (a == "--game" && (v = value())) s.game = v;
        else if (a == "--assets" && (v = value())) s.assets = v;
        else if (a == "--work" && (v = value())) s.work = v;
        else if (a == "--seed" && (v = value())) s.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--runs" && (v = value())) s.runs = std::max(1, std::atoi(v));
        else if (a == "--events" && (v = value())) s.events = std::max(1L, std::atol(v));
        else if (a == "--jobs" && (v = value())) s.jobs = std::max(1, std::atoi(v));
        else if (a == "--timeout" && (v = value())) s.timeoutSeconds = std::atof(v);
        else if (a == "--max-rss-mb" && (v = value())) s.maxRssMb = std::atol(v);
        else if (a == "--studio-allowance" && (v = value())) s.studioAllowance = std::atoi(v);
        else if (a == "--size" && (v = value())) {
            if (std::sscanf(v, "%dx%d", &s.width, &s.height) != 2 || s.width < 1 || s.height < 1) return usage();
        } else return usage();
    }
    if (s.game.empty()) return usage();
    fs::create_directories(s.work);

    std::vector<Outcome> outcomes(size_t(s.runs));
    std::vector<std::thread> workers;
    std::atomic<int> next{0};
    for (int j = 0; j < std::min(s.jobs, s.runs); ++j)
        workers.emplace_back([&] {
            for (int i; (i = next++) < s.runs;) outcomes[size_t(i)] = runSeed(s, s.seed + unsigned(i));
        });
    for (std::thread& t : workers) t.join();

    // Across runs too: every title screen has the same count.
    int titleNodes = -1, failures = 0;
    long events = 0, rssMax = 0;
    int dumps = 0, right = 0, studioMax = -1;
    std::map<std::string, int> classes;
    std::map<Screen, long> guessed;
    for (int i = 0; i < s.runs; ++i) {
        Outcome& o = outcomes[size_t(i)];
        if (o.ok && o.titleNodes >= 0) {
            if (titleNodes < 0) titleNodes = o.titleNodes;
            else if (o.titleNodes != titleNodes) {
                o.ok = false;
                o.why = "the title screen has " + std::to_string(o.titleNodes) + " nodes, " +
                        std::to_string(titleNodes) + " in an earlier run";
            }
        }
        events += o.events;
        rssMax = std::max(rssMax, o.rssMb);
        dumps += o.dumpsRead;
        right += o.guessesRight;
        studioMax = std::max(studioMax, o.studioMax);
        for (const auto& [c, n] : o.classesSeen) classes[c] += n;
        for (const auto& [g, n] : o.guessedVisits) guessed[g] += n;
        if (!o.ok) {
            ++failures;
            const unsigned long long seed = s.seed + unsigned(i);
            std::fprintf(stderr, "randomplayer: seed %llu failed: %s\n  output: %s/seed-%llu.out\n  Replay: %s\n",
                         seed, o.why.c_str(), fs::absolute(s.work).c_str(), seed,
                         replayCommand(argv[0], s, seed).c_str());
        }
    }
    std::printf("randomplayer: %d runs (seeds %llu to %llu), %ld events, %d failed; peak memory %ld MB; "
                "title nodes %d, studio nodes at most %d; dumps %d, screen guessed right in %d;",
                s.runs, s.seed, s.seed + unsigned(s.runs) - 1, events, failures, rssMax, titleNodes, studioMax,
                dumps, right);
    for (const auto& [c, n] : classes) std::printf(" %s %d", c.empty() ? "(none)" : c.c_str(), n);
    std::printf("\n  screens guessed reached:");
    for (const auto& [g, n] : guessed) std::printf(" %s %ld,", screenName(g), n);
    std::printf("\n");
    return failures ? 1 : 0;
}
