#include "text/line_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "text/code_pages.h"
#include "text/detect_encoding.h"
#include "text/japanese_evidence.h"

namespace text {

namespace {

// ISO-2022-JP switches to its other charsets with ESC $ and ESC (; other escapes, such as a
// terminal's colours in a log, are plain ASCII.
bool designatesCharset(std::string_view line) {
    for (std::size_t i = line.find('\x1B'); i != std::string_view::npos;
         i = line.find('\x1B', i + 1)) {
        if (i + 1 < line.size() && (line[i + 1] == '$' || line[i + 1] == '(')) {
            return true;
        }
    }
    return false;
}

// A code page that the bytes show beyond doubt: ISO-2022-JP by its escapes in 7-bit text, or the
// one of EUC-JP and Windows-31J that reads them as far more plausible Japanese.
std::optional<Encoding> codePageShown(std::string_view lines) {
    if (designatesCharset(lines) && isAscii(lines)) {
        return Encoding::Iso2022Jp;
    }
    // At least a few kana, and a clear lead: one stray byte in UTF-8 shows nothing.
    constexpr long kLeast = 6;
    constexpr long kLead = 4;
    const CodePageScores scores = scoreJapaneseCodePages(lines);
    if (scores.eucJp >= std::max(scores.windows31J + kLead, kLeast)) {
        return Encoding::EucJp;
    }
    if (scores.windows31J >= std::max(scores.eucJp + kLead, kLeast)) {
        return Encoding::Windows31J;
    }
    return std::nullopt;
}

std::size_t replacements(std::string_view utf8) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::size_t count = 0;
    for (std::size_t i = utf8.find(kReplacement); i != std::string_view::npos;
         i = utf8.find(kReplacement, i + kReplacement.size())) {
        ++count;
    }
    return count;
}

// Whether a line of valid UTF-8 holds, beyond ASCII, only letters of the right-to-left scripts
// (U+0590 to U+07FF) that stand alone between ASCII characters, each of which EUC-JP reads as a
// kanji (its second byte in A1 to BF): a word of those scripts has its letters side by side.
bool holdsOnlyLoneRightToLeftLetters(std::string_view line) {
    const auto byte = [&](std::size_t i) {
        return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (byte(i) < 0x80) {
            continue;
        }
        const bool rightToLeft =
            (byte(i) > 0xD6 || (byte(i) == 0xD6 && byte(i + 1) >= 0x90)) && byte(i) <= 0xDF;
        if (!rightToLeft || byte(i + 1) < 0xA1 || byte(i + 2) >= 0x80) {
            return false;
        }
        ++i;
    }
    return true;
}

// Where the detector sees no more than that the bytes fit, the code page they fit best. Where
// Windows-31J and EUC-JP fit equally, the one that reads them as likelier Japanese: a few words
// among ASCII are too little for the detector, but two kanji read as half-width katakana that no
// word has are not. The system's own code page where nothing tells. The detector itself gives up
// on a short text at one fault, as in a file cut short in the middle of a character.
Encoding fewestFaults(std::string_view lines, Encoding preferred) {
    const auto faultsIn = [&](Encoding codePage) {
        std::string decoded;
        appendCodePage(codePage, lines, decoded);
        return replacements(decoded);
    };
    Encoding best = preferred;
    std::size_t bestFaults = faultsIn(preferred);
    std::size_t faults[3];
    const Encoding codePages[3] = {Encoding::Windows31J, Encoding::EucJp, Encoding::Iso2022Jp};
    for (int i = 0; i < 3; ++i) {
        faults[i] = faultsIn(codePages[i]);
        if (faults[i] < bestFaults) {
            best = codePages[i];
            bestFaults = faults[i];
        }
    }
    if (faults[0] == bestFaults && faults[1] == bestFaults) {
        const CodePageScores scores = scoreJapaneseCodePages(lines);
        if (scores.eucJp != scores.windows31J) {
            return scores.eucJp > scores.windows31J ? Encoding::EucJp : Encoding::Windows31J;
        }
        // Bytes that read as kanji in EUC-JP and as nothing but half-width katakana in
        // Windows-31J: on a system whose own code page is neither, the kanji are far likelier.
        if (systemCodePageIsUtf8() && !isAscii(lines)) {
            return Encoding::EucJp;
        }
    }
    return best;
}

// Where Windows-31J and EUC-JP both read the lines without a fault, the one whose reading is
// clearly likelier Japanese, whatever the detector says: it judges a few characters among ASCII
// by chance.
std::optional<Encoding> likelierOfTwoThatFit(std::string_view lines) {
    constexpr long kLead = 4;
    const CodePageScores scores = scoreJapaneseCodePages(lines);
    if (std::abs(scores.eucJp - scores.windows31J) < kLead) {
        return std::nullopt;
    }
    std::string decoded;
    if (!appendCodePage(Encoding::Windows31J, lines, decoded) ||
        !appendCodePage(Encoding::EucJp, lines, decoded)) {
        return std::nullopt;
    }
    return scores.eucJp > scores.windows31J ? Encoding::EucJp : Encoding::Windows31J;
}

// On a system whose own code page is not Japanese (Windows' 1252, 936 or 949, a Latin-1 locale),
// lines that read cleanly in it stay in it unless a Japanese reading of them shows kana: every
// Japanese text of a few words has them, while Western, Chinese or Korean text read as Japanese
// shows kanji and half-width katakana, seldom kana. What the system's code page is, is all that
// differs here from system to system.
bool readsAsSystemOwnCodePage(std::string_view lines) {
    if (lines.empty() || systemTieCodePage() != Encoding::SystemCodePage) {
        return false;
    }
    const CodePageReadings readings = readJapaneseCodePages(lines);
    constexpr std::size_t kCharactersForEachKana = 8;
    const auto showsKana = [](const CodePageReading& reading) {
        return reading.kana > 0 && reading.kana * kCharactersForEachKana >= reading.characters;
    };
    if (showsKana(readings.windows31J) || showsKana(readings.eucJp)) {
        return false;
    }
    std::string decoded;
    return appendCodePage(Encoding::SystemCodePage, lines, decoded);
}

}  // namespace

LineDecoder::LineDecoder(std::string_view sample) {
    // The lines that are not UTF-8 go to the detector together; UTF-8 needs no detector.
    std::string codePageLines;
    std::vector<std::string_view> utf8Lines;
    std::vector<std::string_view> damagedUtf8Lines;
    std::size_t start = 0;
    while (start < sample.size()) {
        std::size_t end = sample.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? sample.size() : end;
        const std::string_view line = sample.substr(start, end - start);
        start = end + 1;
        if (designatesCharset(line) || (!isValidUtf8(line) && !isDamagedUtf8(line))) {
            codePageLines.append(line);
            // The last line of the sample may be cut short, and is no fault for that.
            if (end < sample.size()) {
                codePageLines.push_back('\n');
            }
        } else if (!isValidUtf8(line)) {
            damagedUtf8Lines.push_back(line);
        } else if (!isAscii(line)) {
            utf8Lines.push_back(line);
        }
    }
    // UTF-8 whose only characters beyond ASCII are lone letters of Hebrew or Arabic is EUC-JP
    // whose kanji happen to form them.
    const bool kanjiAsLetters =
        codePageLines.empty() && damagedUtf8Lines.empty() && !utf8Lines.empty() &&
        std::all_of(utf8Lines.begin(), utf8Lines.end(), holdsOnlyLoneRightToLeftLetters);
    if (kanjiAsLetters) {
        for (const std::string_view line : utf8Lines) {
            codePageLines.append(line).push_back('\n');
        }
        utf8Lines.clear();
    }
    const Detection detection = detectCodePage(codePageLines);
    if (designatesCharset(codePageLines) && isAscii(codePageLines)) {
        codePage_ = Encoding::Iso2022Jp;
        codePageEvident_ = true;
    } else if (readsAsSystemOwnCodePage(codePageLines)) {
        codePage_ = Encoding::SystemCodePage;
    } else if (const std::optional<Encoding> shown = codePageShown(codePageLines)) {
        codePage_ = *shown;
        codePageEvident_ = true;
    } else if (kanjiAsLetters) {
        codePage_ = Encoding::EucJp;
    } else if (const std::optional<Encoding> likelier = likelierOfTwoThatFit(codePageLines)) {
        codePage_ = *likelier;
    } else {
        codePage_ = detection.evident ? detection.codePage
                                      : fewestFaults(codePageLines, detection.codePage);
        codePageEvident_ = detection.evident;
    }
    mapping_ =
        showsMicrosoftMapping(codePage_, codePageLines) ? JisMapping::Microsoft : JisMapping::Jis;
    mappingUnsettled_ =
        mapping_ == JisMapping::Jis && holdsMappedDifferently(codePage_, codePageLines);
    // A line that looks like damaged UTF-8 is a line of the code page that the other lines show
    // where it reads cleanly in it (a line of kana in Windows-31J can look like UTF-8 with a few
    // faults); else it is UTF-8, cut short or with stray bytes.
    std::string decoded;
    for (const std::string_view line : damagedUtf8Lines) {
        if (codePageLines.empty() || !codePageEvident_ ||
            !appendCodePage(codePage_, line, decoded, mapping_)) {
            utf8Lines_ = true;
        }
    }
    // Beside lines of a code page, a UTF-8 line shows that the file holds UTF-8 when it does not
    // decode in that code page as well; where it does, it counts only against a code page the
    // content does not show, and with more characters than fit both by chance.
    std::size_t ambiguousCharacters = 0;
    for (const std::string_view line : utf8Lines) {
        if (!appendCodePage(codePage_, line, decoded, mapping_)) {
            utf8Lines_ = true;
        }
        ambiguousCharacters +=
            static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0xC0;
            }));
    }
    constexpr std::size_t kChanceCharacters = 3;
    utf8Lines_ =
        utf8Lines_ ||
        (!utf8Lines.empty() &&
         (codePageLines.empty() || (!codePageEvident_ && ambiguousCharacters > kChanceCharacters)));
}

void LineDecoder::settleMapping(std::string_view bytes) {
    if (mappingUnsettled_ && !utf8Lines_ && showsMicrosoftMapping(codePage_, bytes)) {
        mapping_ = JisMapping::Microsoft;
    }
    mappingUnsettled_ = false;
}

bool LineDecoder::readsValidUtf8AsItIs() const {
    return utf8Lines_;
}

void LineDecoder::decode(std::string& line, bool validUtf8) {
    // Most lines of most files are UTF-8 already.
    if (readsValidUtf8AsItIs() && (validUtf8 || isValidUtf8(line)) &&
        !(codePage_ == Encoding::Iso2022Jp && designatesCharset(line))) {
        return;
    }
    scratch_.clear();
    append(line, scratch_);
    line.swap(scratch_);
}

void LineDecoder::decode(std::string_view line, std::string& out) {
    if (readsValidUtf8AsItIs() && isValidUtf8(line) &&
        !(codePage_ == Encoding::Iso2022Jp && designatesCharset(line))) {
        out.append(line);
    } else {
        append(line, out);
    }
}

void LineDecoder::append(std::string_view line, std::string& out) {
    if (codePage_ == Encoding::Iso2022Jp && designatesCharset(line)) {
        appendCodePage(codePage_, line, out, mapping_);
        return;
    }
    if (utf8Lines_) {
        appendLineOfUtf8File(line, out);
        return;
    }
    // The sample is all in one code page: a line that decodes in it stays in it, even where its
    // bytes happen to form UTF-8 too.
    const std::size_t had = out.size();
    if (appendCodePage(codePage_, line, out, mapping_)) {
        return;
    }
    // Where it does not, the reading that leaves fewer bytes undecoded wins; UTF-8 among equals,
    // since bytes of a code page seldom form valid UTF-8 by chance.
    std::string asUtf8;
    appendSanitizedUtf8(line, asUtf8);
    if (replacements(asUtf8) <= replacements(std::string_view(out).substr(had))) {
        out.resize(had);
        out += asUtf8;
    }
}

// A file that holds UTF-8, and may hold lines of a code page among it (logs joined from two
// systems).
void LineDecoder::appendLineOfUtf8File(std::string_view line, std::string& out) {
    if (isValidUtf8(line)) {
        out.append(line);
        return;
    }
    const bool damaged = isDamagedUtf8(line);
    if (!damaged && !codePageEvident_) {
        // Code-page lines that come after the sample settle their code page once they show it.
        const std::optional<Encoding> shown = codePageShown(line);
        const Detection detection = shown ? Detection{*shown, true} : detectCodePage(line);
        if (detection.evident) {
            codePage_ = detection.codePage;
            codePageEvident_ = true;
            mapping_ =
                showsMicrosoftMapping(codePage_, line) ? JisMapping::Microsoft : JisMapping::Jis;
        }
    }
    // Without evidence of a code page, bytes that are not UTF-8 are damage: a stray byte reads
    // as a code page's character as easily as a line in it does.
    if (!damaged && codePageEvident_) {
        appendCodePage(codePage_, line, out, mapping_);
    } else {
        appendSanitizedUtf8(line, out);
    }
}

}  // namespace text
