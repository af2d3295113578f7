// The Windows twin of perimo_bench_encodings' table of real texts: the corpus that
// bench/japanese_corpus.sh builds, read back by the Windows build under Wine, file for file. Built
// twice: perimo_bench_encodings.exe in the system's ANSI code page, and
// perimo_bench_encodings_utf8.exe in UTF-8 (65001), as the Linux benchmark's UTF-8 locale.
//   perimo_bench_encodings_utf8.exe Z:\path\to\build\corpus     (scripts/bench runs it)
// Prints the table the Linux benchmark prints in its column "files read back exactly", then
// every file it misreads; the same list from both builds is the same table, file for file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/normalised_lines.h"
#include "text/text_input.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string utf8(const std::wstring& wide) {
    std::string bytes(wide.size() * 3, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

std::string readBack(const fs::path& path) {
    std::string text;
    const auto input = text::openTextFile(utf8(path.wstring()));
    std::string line;
    while (input && !input->atEnd() && input->readLine(line)) {
        text += line + "\n";
    }
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: perimo_bench_encodings <corpus folder>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    if (!fs::exists(corpus / "expected")) {
        std::printf("No corpus of real texts: bench/japanese_corpus.sh builds it.\n");
        return 1;
    }
    const std::pair<const char*, const char*> sets[] = {
        {"utf-8", "UTF-8"},   {"utf-8-bom", "UTF-8 with BOM"}, {"windows-31j", "Windows-31J"},
        {"euc-jp", "EUC-JP"}, {"iso-2022-jp", "ISO-2022-JP"},  {"damaged", "damaged"},
    };
    std::printf(
        "Real texts, read back by the Windows build (ANSI code page %u):\n\n"
        "| set | files read back exactly |\n|---|---:|\n",
        GetACP());
    int allRight = 0, all = 0;
    std::vector<std::string> misread;
    for (const auto& [folder, label] : sets) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        int right = 0;
        for (const fs::path& path : files) {
            const bool ok =
                readBack(path) == normalisedLines(readBytes(corpus / "expected" / path.filename()));
            right += ok;
            if (!ok) {
                misread.push_back(std::string(folder) + "/" + utf8(path.filename().wstring()));
            }
        }
        std::printf("| %s | %d of %zu (%.1f %%) |\n", label, right, files.size(),
                    files.empty() ? 0.0 : 100.0 * right / static_cast<double>(files.size()));
        allRight += right;
        all += static_cast<int>(files.size());
    }
    std::printf("| all | %d of %d (%.1f %%) |\n\n", allRight, all,
                all ? 100.0 * allRight / all : 0.0);
    for (const std::string& file : misread) {
        std::printf("  misread: %s\n", file.c_str());
    }
    return 0;
}
