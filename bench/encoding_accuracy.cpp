// How well the encoding of Japanese text is recognised, over the corpus in
// tests/fixtures/encodings: every text written in UTF-8 and converted with iconv into Windows-31J,
// EUC-JP and ISO-2022-JP. For each encoding and kind of text it counts the files, and the single
// lines holding anything but ASCII, whose encoding ICU's charset detection and uchardet name
// right, and the files this program reads back exactly as written. Then the same for a corpus of
// real Japanese texts (bench/japanese_corpus.sh builds it; scripts/bench runs both), with what
// nkf --guess, uchardet and ICU's best answer name beside it:
//   perimo_bench_encodings [corpus folder [real-text corpus folder]]      (or scripts/bench)
#include <uchardet/uchardet.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/normalised_lines.h"
#include "text/text_input.h"

namespace {

namespace fs = std::filesystem;

// Ties one encoding's folder in the corpus to the answers that count as right for it. Detector
// answers are compared with `names` letter for letter, which is why both "Shift_JIS" and
// "SHIFT_JIS" are listed: another spelling of a right answer would count as wrong.
struct Folder {
    const char* name;                // in the corpus
    const char* label;               // in the table
    std::vector<const char*> names;  // what a detector may call it
};

// The order matters to encodingOf, which takes the first entry whose name begins the folder's name
// and falls back on the first entry, UTF-8.
const Folder kFolders[] = {
    {"utf-8", "UTF-8", {"UTF-8"}},
    {"windows-31j", "Windows-31J", {"Shift_JIS", "SHIFT_JIS", "windows-31j", "CP932"}},
    {"euc-jp", "EUC-JP", {"EUC-JP"}},
    {"iso-2022-jp", "ISO-2022-JP", {"ISO-2022-JP"}},
};

// Each kind is the beginning of its files' names. The labels below are found by the same index, so
// both arrays must keep the same order and length.
const char* const kKinds[] = {"short", "long", "log", "hankaku", "ext"};
const char* const kKindLabels[] = {"short lines", "long lines", "mostly-ASCII logs",
                                   "half-width katakana", "NEC and IBM extensions"};

// Binary mode keeps line ends and escape bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ICU's single best answer, or an empty string when it has none or fails. ICU calls do nothing
// once `status` holds an error, so one check after the last of them is enough.
std::string icuName(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector, &status);
    // The match belongs to the detector, so its name is copied into a string before the detector
    // is closed.
    std::string name = match && U_SUCCESS(status) ? ucsdet_getName(match, &status) : "";
    ucsdet_close(detector);
    return name;
}

// The likeliest of the Japanese encodings among all that ICU finds possible.
std::string icuJapaneseName(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    int32_t found = 0;
    // The matches come with the most confident first, so the first Japanese one found is the
    // likeliest. If ICU ranks Big5, Shift_JIS, EUC-JP, the answer is Shift_JIS; with none of the
    // four among them it stays empty.
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &found, &status);
    std::string name;
    for (int32_t i = 0; U_SUCCESS(status) && i < found && name.empty(); ++i) {
        const std::string candidate = ucsdet_getName(matches[i], &status);
        for (const char* japanese : {"UTF-8", "Shift_JIS", "EUC-JP", "ISO-2022-JP"}) {
            if (candidate == japanese) {
                name = candidate;
            }
        }
    }
    ucsdet_close(detector);
    return name;
}

// uchardet settles its answer at uchardet_data_end, so the name is asked for only after that, and
// copied before the detector is deleted. It is empty when nothing was recognised.
std::string uchardetName(const std::string& bytes) {
    const uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    std::string name = uchardet_get_charset(detector);
    uchardet_delete(detector);
    return name;
}

// Reads a file through the program's own text reader and ends each line with LF, whatever ended it
// in the file. A file that does not open gives an empty text, and a failed read leaves the text
// short, so the comparison with the expected text then counts it as misread.
std::string readBack(const fs::path& path) {
    std::string text;
    const auto input = text::openTextFile(path.string());
    std::string line;
    while (input && !input->atEnd() && input->readLine(line)) {
        text += line + "\n";
    }
    return text;
}

// ISO-2022-JP uses only 7-bit bytes and switches to Japanese with an escape sequence, so the ESC
// byte 0x1B counts too. The cast is needed where char is signed: there 0xE3 would be -29 and never
// reach 0x80.
bool hasNonAscii(const std::string& line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == 0x1B; });
}

// Splitting the raw bytes at LF is sound in all four encodings, as none uses 0x0A inside a
// multi-byte character. ISO-2022-JP also returns to ASCII before a line ends, so each line can be
// judged alone.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A tally of right answers out of all tried. Wrong answers must be added as well, or the share
// comes out too high.
struct Count {
    int right = 0;
    int all = 0;
    void add(bool ok) {
        right += ok;
        ++all;
    }
    std::string text() const {
        // A dash tells "nothing of this kind to count" from "0/5", where every try failed.
        if (all == 0) {
            return "-";
        }
        char out[32];
        std::snprintf(out, sizeof out, "%d/%d", right, all);
        return out;
    }
};

// The counters for one line of the table, and in main also for the totals. The line counters take
// in only lines that hasNonAscii accepts.
struct Row {
    Count icuFiles, icuJapaneseFiles, uchardetFiles, icuLines, icuJapaneseLines, uchardetLines,
        ours;
};

// What nkf --guess names each file of a folder, by file name.
std::map<std::string, std::string> nkfGuesses(const fs::path& folder) {
    std::map<std::string, std::string> guesses;
    // The folder goes to the shell in single quotes, and a quote inside it closes the string, adds
    // an escaped quote and opens it again: a'b becomes 'a'\''b'.
    std::string quoted = "'";
    for (const char c : folder.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    // Changing into the folder first makes nkf print bare file names, the keys the caller looks
    // up. If cd fails, nkf does not run and the map stays empty.
    const std::string command = "cd " + quoted + "' && nkf --guess -- * 2>/dev/null";
    const std::unique_ptr<FILE, decltype(&pclose)> out(popen(command.c_str(), "r"), pclose);
    char line[4096];
    while (out && std::fgets(line, sizeof line, out.get())) {
        const std::string text = line;
        // A line such as "a.txt: EUC-JP (LF)" gives the key "a.txt" and the name "EUC-JP": what
        // follows the first space is dropped.
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos) {
            const std::string name = text.substr(colon + 2);
            guesses[text.substr(0, colon)] = name.substr(0, name.find_first_of(" \n"));
        }
    }
    return guesses;
}

struct RealSet {
    const char* folder;
    const char* label;
};

const RealSet kRealSets[] = {
    {"utf-8", "UTF-8"},   {"utf-8-bom", "UTF-8 with BOM"}, {"windows-31j", "Windows-31J"},
    {"euc-jp", "EUC-JP"}, {"iso-2022-jp", "ISO-2022-JP"},  {"damaged", "damaged"},
};

// The encoding a file of the corpus is in, by its folder or, for a damaged one, its name.
const Folder& encodingOf(const std::string& folder, const std::string& file) {
    // rfind with position 0 tests only the start of the string. In "damaged", a file whose name
    // starts with CP932 is taken as Windows-31J, one with EUC-JP as EUC-JP, and the others as
    // UTF-8.
    const std::string key = folder != "damaged"            ? folder
                            : file.rfind("CP932", 0) == 0  ? "windows-31j"
                            : file.rfind("EUC-JP", 0) == 0 ? "euc-jp"
                                                           : "utf-8";
    for (const Folder& candidate : kFolders) {
        // A prefix is enough, so that "utf-8-bom" finds the "utf-8" entry.
        if (key.rfind(candidate.name, 0) == 0) {
            return candidate;
        }
    }
    return kFolders[0];
}

// nkf has spellings of its own, so its guesses are checked here and not against Folder::names.
bool nkfNames(const Folder& folder, const std::string& guess) {
    const std::string label = folder.label;
    if (label == "Windows-31J") {
        return guess == "Shift_JIS" || guess == "CP932" || guess == "WINDOWS-31J";
    }
    if (label == "EUC-JP") {
        return guess == "EUC-JP" || guess == "eucJP-ms" || guess == "CP51932";
    }
    return guess.rfind(label, 0) == 0;  // UTF-8, UTF-8 (BOM), ISO-2022-JP and its variants
}

// For example, 199 right of 200 gives "199 of 200 (99.5 %)". An empty count gives 0.0 instead of
// dividing by zero.
std::string percent(const Count& count) {
    char out[48];
    std::snprintf(out, sizeof out, "%d of %d (%.1f %%)", count.right, count.all,
                  count.all ? 100.0 * count.right / count.all : 0.0);
    return out;
}

// The table for the corpus of real texts; true when its targets are met.
bool printRealCorpus(const fs::path& corpus) {
    if (!fs::exists(corpus / "expected")) {
        std::printf("No corpus of real texts at %s: bench/japanese_corpus.sh builds it.\n",
                    corpus.string().c_str());
        // Without this corpus there is nothing to miss, so it counts as met.
        return true;
    }
    std::printf(
        "Real texts (%s):\n\n"
        "| set | files read back exactly | nkf --guess | uchardet | ICU |\n"
        "|---|---:|---:|---:|---:|\n",
        corpus.string().c_str());
    Count all, allNkf, allUchardet, allIcu;
    bool atLeastNkf = true;
    std::vector<std::string> misread;
    for (const RealSet& set : kRealSets) {
        Count ours, nkf, uchardet, icu;
        const std::map<std::string, std::string> guesses = nkfGuesses(corpus / set.folder);
        std::vector<fs::path> files;
        // Once "expected" exists, every set's folder must exist too: directory_iterator throws on
        // a missing one.
        for (const auto& entry : fs::directory_iterator(corpus / set.folder)) {
            files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting keeps the list of misread files the same from
        // run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string file = path.filename().string();
            const Folder& encoding = encodingOf(set.folder, file);
            const auto named = [&](const std::string& name) {
                return std::find(encoding.names.begin(), encoding.names.end(), name) !=
                       encoding.names.end();
            };
            const std::string bytes = readBytes(path);
            const auto guess = guesses.find(file);
            // A file nkf said nothing about counts as wrong but is still counted, so nkf and this
            // program are measured over the same number of files.
            nkf.add(guess != guesses.end() && nkfNames(encoding, guess->second));
            uchardet.add(named(uchardetName(bytes)));
            icu.add(named(icuName(bytes)));
            // The expected text has the same file name in "expected". It is normalised first
            // because readBack ends every line with LF, whatever the original had.
            const bool right =
                readBack(path) == normalisedLines(readBytes(corpus / "expected" / file));
            ours.add(right);
            if (!right) {
                misread.push_back(std::string(set.folder) + "/" + file);
            }
        }
        std::printf("| %s | %s | %s | %s | %s |\n", set.label, percent(ours).c_str(),
                    nkf.text().c_str(), uchardet.text().c_str(), icu.text().c_str());
        // Compared set by set, so a gain in one set cannot hide a loss against nkf in another.
        atLeastNkf = atLeastNkf && ours.right >= nkf.right;
        // The pairs hold pointers, so adding through them changes the totals themselves. The first
        // is spelled out as std::pair to give the list its type; the others follow it.
        for (auto [sum, part] : {std::pair{&all, &ours},
                                 {&allNkf, &nkf},
                                 {&allUchardet, &uchardet},
                                 {&allIcu, &icu}}) {
            sum->right += part->right;
            sum->all += part->all;
        }
    }
    std::printf("| all | %s | %s | %s | %s |\n\n", percent(all).c_str(), allNkf.text().c_str(),
                allUchardet.text().c_str(), allIcu.text().c_str());
    for (const std::string& file : misread) {
        std::printf("  misread: %s\n", file.c_str());
    }
    // 99.5 % in whole numbers, free of rounding: of 400 files, 398 meet it (398000 >= 398000) and
    // 397 do not.
    const bool met = all.right * 1000 >= all.all * 995 && atLeastNkf;
    std::printf("\n%-52s %10s       target %-14s %s\n", "real texts read back right",
                all.text().c_str(), ">= 99.5%, >= nkf", met ? "met" : "MISSED");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const fs::path corpus = argc > 1 ? fs::path(argv[1]) : fs::path(PERIMO_CORPUS);
    const fs::path realCorpus = argc > 2 ? fs::path(argv[2]) : fs::path(PERIMO_REAL_CORPUS);
    // Keys are detector, encoding and file name, so the sorted map prints each detector's misses
    // together.
    std::map<std::string, std::string> misses;  // what each detector said instead
    Row total;
    std::printf(
        "| encoding | texts | files: ICU | ICU, Japanese | uchardet | lines: ICU |"
        " ICU, Japanese | uchardet | read back right |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Folder& folder : kFolders) {
        const auto named = [&](const std::string& name) {
            return std::find(folder.names.begin(), folder.names.end(), name) != folder.names.end();
        };
        for (std::size_t kind = 0; kind < std::size(kKinds); ++kind) {
            Row row;
            // The UTF-8 folder is the master list: its files are the originals, and the other
            // folders hold conversions under the same names. A text with no file in this encoding
            // is skipped, not counted as wrong.
            for (const auto& entry : fs::directory_iterator(corpus / "utf-8")) {
                const std::string file = entry.path().filename().string();
                const fs::path encoded = corpus / folder.name / file;
                if (file.rfind(kKinds[kind], 0) != 0 || !fs::exists(encoded)) {
                    continue;
                }
                const std::string bytes = readBytes(encoded);
                const std::string icu = icuName(bytes);
                const std::string uchardet = uchardetName(bytes);
                row.icuFiles.add(named(icu));
                row.uchardetFiles.add(named(uchardet));
                row.icuJapaneseFiles.add(named(icuJapaneseName(bytes)));
                if (!named(icu)) {
                    misses["ICU " + std::string(folder.label) + " " + file] = icu;
                }
                if (!named(uchardet)) {
                    misses["uchardet " + std::string(folder.label) + " " + file] = uchardet;
                }
                for (const std::string& line : linesOf(bytes)) {
                    // A line of plain ASCII is the same bytes in all four encodings, so no answer
                    // could be called wrong.
                    if (hasNonAscii(line)) {
                        row.icuLines.add(named(icuName(line)));
                        row.uchardetLines.add(named(uchardetName(line)));
                        row.icuJapaneseLines.add(named(icuJapaneseName(line)));
                    }
                }
                // Compared with the original's raw bytes, not normalised: a right answer needs an
                // original whose lines, the last included, end in LF.
                const bool right = readBack(encoded) == readBytes(entry.path());
                row.ours.add(right);
                if (!right) {
                    misses["perimo " + std::string(folder.label) + " " + file] = "misread";
                }
            }
            std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", folder.label,
                        kKindLabels[kind], row.icuFiles.text().c_str(),
                        row.icuJapaneseFiles.text().c_str(), row.uchardetFiles.text().c_str(),
                        row.icuLines.text().c_str(), row.icuJapaneseLines.text().c_str(),
                        row.uchardetLines.text().c_str(), row.ours.text().c_str());
            // Adds this kind's counts to the totals. A counter added to Row needs a pair here, or
            // its total stays at zero.
            for (auto [sum, part] : {std::pair{&total.icuFiles, &row.icuFiles},
                                     {&total.icuJapaneseFiles, &row.icuJapaneseFiles},
                                     {&total.uchardetFiles, &row.uchardetFiles},
                                     {&total.icuJapaneseLines, &row.icuJapaneseLines},
                                     {&total.icuLines, &row.icuLines},
                                     {&total.uchardetLines, &row.uchardetLines},
                                     {&total.ours, &row.ours}}) {
                sum->right += part->right;
                sum->all += part->all;
            }
        }
    }
    std::printf("| all | | %s | %s | %s | %s | %s | %s | %s |\n\n", total.icuFiles.text().c_str(),
                total.icuJapaneseFiles.text().c_str(), total.uchardetFiles.text().c_str(),
                total.icuLines.text().c_str(), total.icuJapaneseLines.text().c_str(),
                total.uchardetLines.text().c_str(), total.ours.text().c_str());
    for (const auto& [what, said] : misses) {
        std::printf("  %s: %s\n", what.c_str(), said.empty() ? "(nothing)" : said.c_str());
    }
    // The rules around the detector must not lose what it gets right on its own.
    const int floor = total.icuJapaneseFiles.right;
    char target[32];
    // The target moves with the corpus: if ICU's Japanese answer is right for 90 files, at least
    // 90 must be read back right.
    std::snprintf(target, sizeof target, ">= %d (ICU)", floor);
    std::printf("\n%-52s %10s       target %-14s %s\n", "files read back right",
                total.ours.text().c_str(), target, total.ours.right >= floor ? "met" : "MISSED");
    std::printf("\n");
    // Both verdicts are only printed; the exit status stays 0 whether the targets are met or
    // missed.
    printRealCorpus(realCorpus);
    return 0;
}
