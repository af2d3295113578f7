// Loading speed, memory and tick cost over big texts. Makes its own input files in a temporary
// folder, runs each measurement and prints it beside its target:
//   perimo_bench_loading            (or scripts/bench)
//   perimo_bench_loading --load-time FILE    the fastest of three loads of FILE, in seconds
//   perimo_bench_loading --fresh-memory-time MIB    the time to touch MIB MiB of new memory,
//                                                   in large pages as a text's room takes them
// Loads run through the real load handler, with a dialog that answers with the file's path.
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/big_buffers.h"
#include "shell/form1.h"
#include "tests/support/ticker_run.h"
#include "toolkit/qt/qt_platform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = std::size_t(64) << 20;
constexpr int kRepeats = 3;

class AnsweringDialog final : public toolkit::OpenFileDialog {
public:
    std::string path;
    void setCancelError(bool) override {}
    void setFlags(int) override {}
    void setFilter(std::string_view) override {}
    void setFilterIndex(int) override {}
    bool showOpen() override { return true; }
    std::string fileName() const override { return path; }
    std::string fileTitle() const override { return fs::path(path).filename().string(); }
};

class BenchPlatform final : public qtbackend::QtPlatform {
public:
    using QtPlatform::QtPlatform;
    std::unique_ptr<toolkit::OpenFileDialog> createOpenFileDialog(toolkit::Window&) override {
        auto answering = std::make_unique<AnsweringDialog>();
        dialog = answering.get();
        return answering;
    }
    AnsweringDialog* dialog = nullptr;
};

struct Program {
    BenchPlatform platform;
    Form1 form{platform};
    Program(int& argc, char** argv) : platform(argc, argv) { form.Show(); }

    bool load(const std::string& path) {
        platform.dialog->path = path;
        form.Command4Sel_Click();
        return form.State.TickerLen > 0;
    }
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The fastest of a few runs, in seconds.
double fastest(const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, seconds(Clock::now() - start));
    }
    return best;
}

std::string convert(const std::string& utf8, const char* to) {
    const iconv_t converter = iconv_open(to, "UTF-8");
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

// Writes exactly kFileBytes: whole copies of line, then filler to the size.
void writeFile(const fs::path& path, const std::string& line) {
    std::string bytes;
    bytes.reserve(kFileBytes);
    while (!line.empty() && bytes.size() + line.size() <= kFileBytes) {
        bytes += line;
    }
    bytes.append(kFileBytes - bytes.size(), 'x');
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field) + 1);
        }
    }
    return -1;
}

void printRow(const char* what, double figure, const char* unit, const char* target, bool met) {
    std::printf("%-52s %10.3f %-4s  target %-14s %s\n", what, figure, unit, target,
                met ? "met" : "MISSED");
}

// In a child process of its own: loads path and writes resident memory before, after and at
// its peak during the load, in KiB, to out.
int measureMemory(int argc, char** argv, const std::string& path, const std::string& out) {
    Program program(argc, argv);
    const long before = statusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const bool loaded = program.load(path);
    std::ofstream(out) << before << ' ' << statusKiB("VmRSS:") << ' ' << statusKiB("VmHWM:") << ' '
                       << loaded;
    return 0;
}

void memoryRow(const std::string& self, const fs::path& file, const fs::path& out,
               const char* what) {
    runProgram({self, "--memory", file.string(), out.string()});
    long before = 0, after = 0, peak = 0;
    int loaded = 0;
    std::ifstream(out) >> before >> after >> peak >> loaded;
    const double size = double(kFileBytes) / 1024;
    const double growth = (after - before) / size;
    const double peakGrowth = (peak - before) / size;
    std::printf("%s (%s)\n", what, loaded ? "loaded" : "NOT LOADED");
    printRow("  resident growth after load, x file size", growth, "x", "<= 2.2", growth <= 2.2);
    printRow("  peak growth during load, x file size", peakGrowth, "x", "<= 3", peakGrowth <= 3);
}

// In a child process of its own: loads path kRepeatedLoads times in a row and writes resident
// memory after the first load and after the last, in KiB, to out.
constexpr int kRepeatedLoads = 50;
int measureRepeatedLoads(int argc, char** argv, const std::string& path, const std::string& out) {
    Program program(argc, argv);
    bool loaded = program.load(path);
    const long afterFirst = statusKiB("VmRSS:");
    for (int i = 1; i < kRepeatedLoads; ++i) {
        loaded = program.load(path) && loaded;
    }
    std::ofstream(out) << afterFirst << ' ' << statusKiB("VmRSS:") << ' ' << loaded;
    return 0;
}

void repeatedLoadsRow(const std::string& self, const fs::path& file, const fs::path& out,
                      const char* what) {
    runProgram({self, "--repeat", file.string(), out.string()});
    long afterFirst = 0, afterLast = 0;
    int loaded = 0;
    std::ifstream(out) >> afterFirst >> afterLast >> loaded;
    std::printf(
        "%s, %d loads in a row (%s): resident %.0f MiB after the first, %.0f MiB after "
        "the last\n",
        what, kRepeatedLoads, loaded ? "loaded" : "NOT LOADED", afterFirst / 1024.0,
        afterLast / 1024.0);
    const double ratio = double(afterLast) / double(afterFirst);
    printRow("  resident after the last / after the first", ratio, "x", "<= 1.1", ratio <= 1.1);
}

// The fastest of a few loads of path, in seconds, for scripts that compare it with the real
// program.
int printLoadTime(int argc, char** argv, const std::string& path) {
    Program program(argc, argv);
    bool loaded = true;
    const double time = fastest([&] { loaded = program.load(path) && loaded; });
    std::printf("%.3f\n", time);
    return loaded ? 0 : 1;
}

// What the system charges for new memory: on a virtual machine whose host takes back the memory
// that its guest frees, the first touch of a page can cost more than anything done with it after.
int printFreshMemoryTime(const char* mebibytes) {
    const std::size_t size = std::size_t(std::strtoul(mebibytes, nullptr, 10)) << 20;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    madvise(memory, size, MADV_HUGEPAGE);
    const auto start = Clock::now();
    std::memset(memory, 1, size);
    std::printf("%.3f\n", seconds(Clock::now() - start));
    munmap(memory, size);
    return 0;
}

void loadRow(Program& program, const fs::path& file, const char* encoding, const char* what,
             double target) {
    const double iconvSeconds = fastest([&] {
        runProgram({"iconv", "-f", encoding, "-t", "UTF-16LE", file.string()});
    });
    bool loaded = true;
    const double ourSeconds = fastest([&] { loaded = program.load(file.string()) && loaded; });
    std::printf("%s (%s): iconv %.3f s, load %.3f s\n", what, loaded ? "loaded" : "NOT LOADED",
                iconvSeconds, ourSeconds);
    const double ratio = ourSeconds / iconvSeconds;
    char targetText[16];
    std::snprintf(targetText, sizeof targetText, "<= %.1f", target);
    printRow("  load time / iconv time", ratio, "x", targetText, ratio <= target);
}

ticker::Text textOf(std::int64_t characters) {
    ticker::Text text;
    const std::string block(1024, 'a');
    for (std::int64_t done = 0; done < characters; done += 1024) {
        text.append(block);
    }
    return text;
}

// Seconds per tick over the text, running ticks from its start.
double tickCost(Form1& form, ticker::Text& text) {
    ticker::TickerState& state = form.State;
    testing_support::loadText(state, std::move(text));
    constexpr int kTicks = 20000;
    const auto start = Clock::now();
    for (int tick = 0; tick < kTicks; ++tick) {
        if (state.TickerPos > state.TickerLen) {
            state.TickerPos = 1;  // go round again rather than finish
        }
        form.TickerStep(*form.Timer1);
    }
    text = std::move(state.TickerText);
    return seconds(Clock::now() - start) / kTicks;
}

void tickRow(Program& program) {
    ticker::Text shortText = textOf(1024);
    ticker::Text longText = textOf(std::int64_t(64) << 20);
    // Alternating rounds, so a busy moment on the machine weighs on both alike.
    double shortTick = 1e30, longTick = 1e30;
    for (int round = 0; round < 2 * kRepeats; ++round) {
        shortTick = std::min(shortTick, tickCost(program.form, shortText));
        longTick = std::min(longTick, tickCost(program.form, longText));
    }
    std::printf("Tick: %.2f us over 1 Ki characters, %.2f us over 64 Mi characters\n",
                shortTick * 1e6, longTick * 1e6);
    printRow("  tick cost 64 Mi / 1 Ki characters", longTick / shortTick, "x", "<= 1.5",
             longTick / shortTick <= 1.5);
}

}  // namespace

int main(int argc, char** argv) {
    keepBigBuffersApart();  // as the program does
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) {
        return measureMemory(argc, argv, argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) {
        return measureRepeatedLoads(argc, argv, argv[2], argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--fresh-memory-time") == 0) {
        return printFreshMemoryTime(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--load-time") == 0) {
        return printLoadTime(argc, argv, argv[2]);
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::string folderName = (fs::temp_directory_path() / "perimo-bench-XXXXXX").string();
    if (!mkdtemp(folderName.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = folderName;

    const std::string japanese =
        "日本語のテキストを一行ずつ読み込んで、ペリモのタイトルに流します。ABC 123 ～①\r\n";
    const std::string ascii = "2026-12-13 19:41:47 INFO request served in 12 ms from cache\n";
    writeFile(folder / "shift_jis.txt", convert(japanese, "CP932"));
    // EUC-JP as Windows writes it, with the NEC row 13 that ① is in.
    writeFile(folder / "euc_jp.txt", convert(japanese, "EUC-JP-MS"));
    writeFile(folder / "utf8.txt", japanese);
    writeFile(folder / "ascii.txt", ascii);
    writeFile(folder / "one_line.txt", "");
    std::printf("Inputs: 64 MiB each, in %s\n\n", folder.c_str());

    memoryRow(self, folder / "ascii.txt", folder / "memory.out", "64 MiB ASCII, 60-byte lines");
    memoryRow(self, folder / "one_line.txt", folder / "memory.out", "64 MiB ASCII, no line end");
    repeatedLoadsRow(self, folder / "shift_jis.txt", folder / "memory.out", "64 MiB Shift_JIS");

    Program program(argc, argv);
    loadRow(program, folder / "shift_jis.txt", "CP932", "64 MiB Shift_JIS", 1.0);
    loadRow(program, folder / "euc_jp.txt", "EUC-JP-MS", "64 MiB EUC-JP", 1.0);
    loadRow(program, folder / "utf8.txt", "UTF-8", "64 MiB UTF-8", 0.5);

    tickRow(program);

    fs::remove_all(folder);
    return 0;
}
