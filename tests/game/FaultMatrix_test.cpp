// Every kind of broken asset file, through a tour of every screen.
//
// For each type of file (pictures, WAV and MP3 sounds, the particle
// description) and each fault (missing, empty, cut in half, bytes flipped in
// the middle, another format's bytes), every file of that type in a copy of
// the asset pack is spoiled and the executable runs the tour, with a scene
// dump after each of its shots. The run must end by itself, without a crash
// or a word from a decoder on standard error; each spoiled file that the
// game used and whose bytes show the fault is reported once, naming it, and
// no file more than once; where the pictures' sizes are still known the
// tour plays to its Exit.
//
// Beside it, the executable's own files made special (FIFOs, endless
// devices, the script named as the trace): each run ends by itself with its
// status and one line; and asset files made special (a FIFO, a folder, a
// sound far over the limit): each is reported once for what it is, and the
// game goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Type { Picture, Wav, Mp3, Particles };
enum class Fault { Missing, Empty, CutInHalf, Flipped, WrongFormat };

const char* extension(Type t) {
    switch (t) {
        case Type::Picture: return ".png";
        case Type::Wav: return ".wav";
        case Type::Mp3: return ".mp3";
        case Type::Particles: return ".plist";
    }
    return "";
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool isFrameStart(const std::string& b, size_t at) {
    return at + 1 < b.size() && uint8_t(b[at]) == 0xFF && (uint8_t(b[at + 1]) & 0xE0) == 0xE0;
}

// Where 16 flipped bytes go: the middle of the file. In an MP3 they are
// moved on until they touch no frame header (no 0xFF within reach), so that
// they damage samples only, as flipped bits in a sound usually do.
size_t flipAt(Type type, const std::string& b) {
    size_t at = b.size() / 2;
    if (type != Type::Mp3) return at;
    auto clear = [&](size_t p) {
        for (size_t i = p >= 3 ? p - 3 : 0; i < p + 16 && i < b.size(); ++i)
            if (uint8_t(b[i]) == 0xFF) return false;
        return true;
    };
    while (at + 16 < b.size() && !clear(at)) ++at;
    return at;
}

// Spoils one file; returns whether its bytes now show the fault.
bool spoil(Type type, Fault fault, const fs::path& path, const std::string& otherFormat) {
    std::string b = readBytes(path);
    switch (fault) {
        case Fault::Missing: fs::remove(path); return true;
        case Fault::Empty: writeBytes(path, ""); return true;
        case Fault::CutInHalf:
            // An MP3 cut where a frame starts is a shorter, well-formed MP3.
            if (type == Type::Mp3 && isFrameStart(b, b.size() / 2)) {
                writeBytes(path, b.substr(0, b.size() / 2));
                return false;
            }
            writeBytes(path, b.substr(0, b.size() / 2));
            return true;
        case Fault::Flipped: {
            const size_t at = flipAt(type, b);
            for (size_t i = at; i < at + 16 && i < b.size(); ++i) b[i] = char(~b[i]);
            writeBytes(path, b);
            // Pictures carry checksums and the description is XML; sound
            // samples are just a click.
            return type == Type::Picture || type == Type::Particles;
        }
        case Fault::WrongFormat: writeBytes(path, otherFormat); return true;
    }
    return false;
}

struct FaultCase {
    Type type;
    Fault fault;
    const char* name;
    bool playable;  // the tour reaches Exit: every picture's size is still known
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// The strings of a trace line's "args" array, in order.
std::vector<std::string> stringArgs(const std::string& line) {
    std::vector<std::string> out;
    size_t at = line.find("\"args\": [");
    if (at == std::string::npos) return out;
    for (at += 9; at < line.size() && line[at] != ']'; ++at) {
        if (line[at] != '"') continue;
        std::string s;
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) ++at;
            s += line[at];
        }
        out.push_back(s);
    }
    return out;
}

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("fault-matrix-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(folder);
        fs::create_directories(folder / "run");
        pack = folder / "assets";
        fs::copy(ASSET_PACK_DIR, pack, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The tour with a dump after each shot, so the pictures on screen are known.
    fs::path tourWithDumps() const {
        std::ifstream in(std::string(GAME_SCRIPTS_DIR) + "/tour.txt");
        std::ostringstream out;
        int shots = 0;
        for (std::string line; std::getline(in, line);) {
            out << line << "\n";
            if (line.rfind("shot ", 0) == 0) out << "dump dump-" << ++shots << ".json\n";
        }
        const fs::path path = folder / "tour.txt";
        writeBytes(path, out.str());
        return path;
    }

    fs::path folder, pack;
};

TEST_P(FaultMatrix, TheTourEndsByItselfReportingEachSpoiledFileOnceAndPlaysWhereSizesAreKnown) {
    const FaultCase& c = GetParam();
    // Another format's bytes: a sound for pictures, a picture for the rest.
    const std::string otherFormat =
        readBytes(pack / (c.type == Type::Picture ? "buttondown.wav" : "back.png"));
    ASSERT_FALSE(otherFormat.empty());
    std::map<std::string, bool> spoiled;  // file -> its bytes show the fault
    for (const fs::directory_entry& e : fs::directory_iterator(pack)) {
        if (e.path().extension() != extension(c.type)) continue;
        const std::string name = e.path().filename().string();
        spoiled[name] = spoil(c.type, c.fault, e.path(), otherFormat);
    }
    ASSERT_FALSE(spoiled.empty());

    const fs::path script = tourWithDumps(), run = folder / "run";
    const std::string command = "cd '" + run.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 '" +
                                DRESSUP_EXECUTABLE + "' --headless --script '" + script.string() + "' --assets '" +
                                pack.string() + "' --trace trace.jsonl > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    const int status = WEXITSTATUS(raw);
    EXPECT_NE(status, 124) << "the tour hung";
    EXPECT_LT(status, 128) << "the game died of signal " << status - 128;
    if (c.playable) EXPECT_EQ(status, 0) << readBytes(run / "err.txt");
    else EXPECT_TRUE(status == 0 || status == 2) << status;

    // Standard error holds the logs' tagged lines and the run's own message only.
    std::istringstream err(readBytes(run / "err.txt"));
    for (std::string line; std::getline(err, line);)
        EXPECT_TRUE(line.rfind("main: ", 0) == 0 || line.rfind("engine: ", 0) == 0 || line.rfind("dressup: ", 0) == 0)
            << "a line of no log: " << line;

    // What the engine reported, and the files the game used.
    std::map<std::string, int> reports;
    std::set<std::string> used;
    std::ifstream trace(run / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const std::vector<std::string> args = stringArgs(line);
        if (line.find("\"call\": \"system\"") != std::string::npos && args.size() == 2 && args[0] == "engine") {
            const size_t colon = args[1].find(": ");
            if (colon != std::string::npos) ++reports[args[1].substr(0, colon)];
        } else if (line.find("\"kind\": \"audio\"") != std::string::npos && !args.empty()) {
            used.insert(args[0]);
        }
    }
    const std::regex picture("\"picture\": \"([^\"]+)\"");
    for (const fs::directory_entry& e : fs::directory_iterator(run)) {
        if (e.path().extension() != ".json") continue;
        const std::string dump = readBytes(e.path());
        for (std::sregex_iterator m(dump.begin(), dump.end(), picture), end; m != end; ++m) used.insert((*m)[1]);
    }
    if (c.type == Type::Particles && status == 0) used.insert("weddingparticles.plist");  // the final board's sun

    for (const auto& [file, count] : reports) {
        EXPECT_EQ(count, 1) << file << " was reported " << count << " times";
        EXPECT_TRUE(spoiled.contains(file)) << file << " was reported but not spoiled";
    }
    int checked = 0;
    for (const auto& [file, shows] : spoiled) {
        if (!used.contains(file)) continue;
        ++checked;
        EXPECT_EQ(reports.contains(file), shows) << file << (shows ? " was not reported" : " was reported");
    }
    EXPECT_GT(checked, 0) << "the tour used none of the spoiled files";
}

const FaultCase kCases[] = {
    {Type::Picture, Fault::Missing, "PicturesMissing", false},
    {Type::Picture, Fault::Empty, "PicturesEmpty", false},
    {Type::Picture, Fault::CutInHalf, "PicturesCutInHalf", true},
    {Type::Picture, Fault::Flipped, "PicturesFlipped", true},
    {Type::Picture, Fault::WrongFormat, "PicturesInTheWrongFormat", false},
    {Type::Wav, Fault::Missing, "WavMissing", true},
    {Type::Wav, Fault::Empty, "WavEmpty", true},
    {Type::Wav, Fault::CutInHalf, "WavCutInHalf", true},
    {Type::Wav, Fault::Flipped, "WavFlipped", true},
    {Type::Wav, Fault::WrongFormat, "WavInTheWrongFormat", true},
    {Type::Mp3, Fault::Missing, "Mp3Missing", true},
    {Type::Mp3, Fault::Empty, "Mp3Empty", true},
    {Type::Mp3, Fault::CutInHalf, "Mp3CutInHalf", true},
    {Type::Mp3, Fault::Flipped, "Mp3Flipped", true},
    {Type::Mp3, Fault::WrongFormat, "Mp3InTheWrongFormat", true},
    {Type::Particles, Fault::Missing, "ParticlesMissing", true},
    {Type::Particles, Fault::Empty, "ParticlesEmpty", true},
    {Type::Particles, Fault::CutInHalf, "ParticlesCutInHalf", true},
    {Type::Particles, Fault::Flipped, "ParticlesFlipped", true},
    {Type::Particles, Fault::WrongFormat, "ParticlesInTheWrongFormat", true},
};

INSTANTIATE_TEST_SUITE_P(Assets, FaultMatrix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The executable's own files, each a special one: a FIFO that nothing holds
// open at its other end, a device with no end, the script named again as the
// trace. The run ends by itself with its status and one line on standard
// error, and the script is left whole.
struct SpecialFileCase {
    const char* name;
    const char* options;  // after --headless, in the case's folder: s.txt, link.txt -> s.txt, lonely.fifo, zeros -> /dev/zero
    int status;
    const char* message;  // a part of the one line
};

void PrintTo(const SpecialFileCase& c, std::ostream* out) { *out << c.name; }

class SpecialFiles : public ::testing::TestWithParam<SpecialFileCase> {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("special-files-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        writeBytes(folder / "s.txt", kScript);
        writeBytes(folder / "shot-fifo.txt", "wait 1\nshot lonely.fifo\n");
        writeBytes(folder / "dump-fifo.txt", "wait 1\ndump lonely.fifo\n");
        fs::create_symlink("s.txt", folder / "link.txt");
        fs::create_symlink("/dev/zero", folder / "zeros");
        ASSERT_EQ(::mkfifo((folder / "lonely.fifo").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    static constexpr const char* kScript = "wait 2\ntap 480 558\nwait 2\n";
    fs::path folder;
};

TEST_P(SpecialFiles, TheRunEndsByItselfWithOneLineAndTheScriptIsLeftWhole) {
    const SpecialFileCase& c = GetParam();
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
                                DRESSUP_EXECUTABLE + "' --headless " + c.options + " --assets '" + ASSET_PACK_DIR +
                                "' > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    const int status = WEXITSTATUS(raw);
    ASSERT_NE(status, 124) << "the run hung";
    EXPECT_EQ(status, c.status);
    // The run's one line; a run refused after the launch has the launch's log line too.
    std::istringstream err(readBytes(folder / "err.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("dressup: ", 0) == 0) lines.push_back(line);
        else EXPECT_EQ(line, "main: dressupNativeInit");
    }
    ASSERT_EQ(lines.size(), 1u) << readBytes(folder / "err.txt");
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    EXPECT_EQ(readBytes(folder / "s.txt"), kScript);
    EXPECT_FALSE(fs::exists(folder / "t.jsonl")) << "a trace was made before the script was read";
}

const SpecialFileCase kSpecialFiles[] = {
    {"TraceThatIsTheScript", "--script s.txt --trace s.txt", 2, "the trace 's.txt' is the script itself"},
    {"TraceThatIsALinkToTheScript", "--script s.txt --trace link.txt", 2, "is the script itself"},
    {"ScriptReadThroughALinkAndTracedToItself", "--script link.txt --trace s.txt", 2, "is the script itself"},
    {"ScriptThatIsAFifoWithNoWriter", "--script lonely.fifo", 1, "lonely.fifo: cannot be read: it is a pipe that nothing writes to"},
    {"TraceThatIsAFifoWithNoReader", "--script s.txt --trace lonely.fifo", 1,
     "cannot write the trace 'lonely.fifo' (it is a pipe that nothing reads)"},
    {"ShotToAFifoWithNoReader", "--script shot-fifo.txt", 1, ":2: cannot write 'lonely.fifo' (it is a pipe that nothing reads)"},
    {"DumpToAFifoWithNoReader", "--script dump-fifo.txt", 1, ":2: cannot write 'lonely.fifo' (it is a pipe that nothing reads)"},
    {"ScriptThatIsDevZero", "--script /dev/zero --trace t.jsonl", 2, "/dev/zero: longer than 4 MB, the limit of a script"},
    {"ScriptThatIsDevFull", "--script /dev/full", 2, "/dev/full: longer than 4 MB, the limit of a script"},
    {"ScriptThatIsALinkToDevZero", "--script zeros", 2, "zeros: longer than 4 MB, the limit of a script"},
};

INSTANTIATE_TEST_SUITE_P(OptionFiles, SpecialFiles, ::testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Asset files that are not files the game can read: a picture or a sound
// that is a FIFO with no writer, a folder named like a picture, a sound far
// over the size limit (sparse: it takes no room). The title is shown, Play
// pressed and the selection screen reached; the file is reported once,
// saying what it is, and nothing hangs.
struct SpecialAssetCase {
    const char* name;
    const char* file;
    enum { Fifo, Folder, Huge } kind;
    const char* problem;
};

void PrintTo(const SpecialAssetCase& c, std::ostream* out) { *out << c.name; }

class SpecialAssets : public ::testing::TestWithParam<SpecialAssetCase> {};

TEST_P(SpecialAssets, AreReportedOnceForWhatTheyAreAndTheGameGoesOn) {
    const SpecialAssetCase& c = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("special-assets-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(folder);
    const fs::path pack = folder / "assets";
    fs::create_directories(pack);
    // The pack by links, but for the one file made special.
    for (const fs::directory_entry& e : fs::directory_iterator(ASSET_PACK_DIR))
        if (e.path().filename() != c.file) fs::create_symlink(e.path(), pack / e.path().filename());
    const fs::path special = pack / c.file;
    switch (c.kind) {
        case SpecialAssetCase::Fifo: ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0); break;
        case SpecialAssetCase::Folder: fs::create_directory(special); break;
        case SpecialAssetCase::Huge: {
            std::ofstream big(special, std::ios::binary);
            big << readBytes(fs::path(ASSET_PACK_DIR) / c.file).substr(0, 64);
            big.seekp(std::streamoff(2) << 30);  // 2 GB
            big.put('\0');
            break;
        }
    }
    writeBytes(folder / "s.txt", "wait 120\ntap 480 558\nwait 90\ndump d.json\n");
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" +
                                DRESSUP_EXECUTABLE + "' --headless --script s.txt --assets '" + pack.string() +
                                "' --trace t.jsonl > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_NE(WEXITSTATUS(raw), 124) << "the run hung";
    EXPECT_EQ(WEXITSTATUS(raw), 0) << readBytes(folder / "err.txt");
    EXPECT_NE(readBytes(folder / "d.json").find("\"class\": \"Selection\""), std::string::npos) << "the game went on";
    int reports = 0;
    std::ifstream trace(folder / "t.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const std::vector<std::string> args = stringArgs(line);
        if (line.find("\"call\": \"system\"") == std::string::npos || args.size() != 2) continue;
        if (args[1].rfind(std::string(c.file) + ": ", 0) != 0) continue;
        ++reports;
        EXPECT_EQ(args[1], std::string(c.file) + ": " + c.problem);
    }
    EXPECT_EQ(reports, 1);
    fs::remove_all(folder);
}

const SpecialAssetCase kSpecialAssets[] = {
    {"APictureThatIsAFifo", "bg.png", SpecialAssetCase::Fifo, "picture is not a regular file"},
    {"AFolderNamedLikeAPicture", "bg.png", SpecialAssetCase::Folder, "picture is a folder"},
    {"AMusicThatIsAFifo", "mainmusic_1.wav", SpecialAssetCase::Fifo, "sound is not a regular file"},
    {"AMusicOfTwoGigabytes", "mainmusic_1.wav", SpecialAssetCase::Huge, "sound is larger than 64 MB"},
    {"AnEffectThatIsAFolder", "click.mp3", SpecialAssetCase::Folder, "sound is a folder"},
};

INSTANTIATE_TEST_SUITE_P(AssetFiles, SpecialAssets, ::testing::ValuesIn(kSpecialAssets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
