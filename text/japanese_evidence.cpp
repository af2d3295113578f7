#include "text/japanese_evidence.h"

#include "text/code_pages.h"
#include "text/detect_encoding.h"

#include <cstddef>
#include <utility>

namespace text {

namespace {

constexpr long kFault = -8;
constexpr long kRare = -4;  // unassigned rows, user-defined characters

// A character of JIS X 0208 by its row (1 to 94), with NEC's and IBM's rows as the code pages of
// Windows place them.
long rowScore(int row) {
    if (row == 4) {
        return 4;  // hiragana
    }
    if (row == 5) {
        return 3;  // katakana
    }
    if (row == 1) {
        return 2;  // 、。「」 and the like
    }
    if (row >= 16 && row <= 47) {
        return 2;  // the first level of kanji
    }
    if (row == 2 || row == 3 || row == 6 || row == 7 || (row >= 48 && row <= 84)) {
        return 1;  // symbols, full-width letters and digits, Greek, Cyrillic; the second level of
                   // kanji
    }
    if (row == 8 || row == 13 || (row >= 89 && row <= 92)) {
        return 0;  // box drawing; NEC's and IBM's extensions
    }
    return kRare;
}

constexpr long kOdd = -2;  // a half-width character where katakana words never have it

constexpr unsigned char kOpeningBracket = 0xA2;  // ｢

bool isHalfWidth(unsigned char byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}

// Half-width katakana, by what comes before it: 0 where nothing half-width does. Katakana words
// follow the sounds of Japanese: the voiced marks come only after the kana that take them, small
// kana, the long-vowel mark and ン only after a kana, 、。」・ do not start a run and 「 does not
// end one (scoreWindows31J counts that). Two bytes of EUC-JP read as half-width characters break
// these rules often; real half-width text seldom. A voiced mark in its place is the surest sign
// of half-width text.
long halfWidthScore(unsigned char byte, unsigned char before) {
    constexpr long kVoiced = 2;
    const bool afterKana = before >= 0xA6 && before <= 0xDF;
    if (byte == 0xDE) {
        return before == 0xB3 || (before >= 0xB6 && before <= 0xC4) ||
                       (before >= 0xCA && before <= 0xCE)
                   ? kVoiced
                   : kOdd;
    }
    if (byte == 0xDF) {
        return before >= 0xCA && before <= 0xCE ? kVoiced : kOdd;
    }
    if ((byte >= 0xA7 && byte <= 0xB0) || byte == 0xDD) {
        return afterKana ? 1 : kOdd;
    }
    if (byte <= 0xA5) {
        return byte == kOpeningBracket || isHalfWidth(before) ? 0 : kOdd;  // punctuation
    }
    return 1;
}

// A character of JIS X 0212 by its row: its Latin letters with accents, the bulk of what it is
// used for, come inside Latin words; its kanji are rare.
long supplementaryRowScore(int row) {
    if (row >= 9 && row <= 11) {
        return 4;
    }
    return row == 2 ? 1 : 0;
}

CodePageReading readWindows31J(const unsigned char* p, std::size_t size) {
    CodePageReading reading;
    long& score = reading.score;
    unsigned char halfWidthBefore = 0;  // the character before, where it was half-width
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char lead = p[i];
        const unsigned char before = std::exchange(halfWidthBefore, 0);
        if (before == kOpeningBracket && !isHalfWidth(lead)) {
            score += kOdd;
        }
        if (lead < 0x80) {
            continue;
        }
        if (isHalfWidth(lead)) {
            score += halfWidthScore(lead, before);
            halfWidthBefore = lead;
            continue;
        }
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (isLead && i + 1 == size) {
            break;  // cut short
        }
        const unsigned char trail = isLead ? p[i + 1] : 0;
        if (!isLead || trail < 0x40 || trail == 0x7F || trail > 0xFC) {
            score += kFault;
            ++reading.faults;
            continue;
        }
        ++i;
        ++reading.characters;
        if (lead >= 0xF0 && lead <= 0xF9) {
            score += kRare;  // user-defined
        } else if (lead >= 0xFA) {
            score += 0;  // IBM's extensions
        } else {
            const int pairRow = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;
            const int row = pairRow + (trail >= 0x9F ? 1 : 0);
            score += rowScore(row);
            reading.kana += row == 4 || row == 5;
            reading.common += row == 1 || row == 4 || row == 5;
        }
    }
    score += halfWidthBefore == kOpeningBracket ? kOdd : 0;
    return reading;
}

CodePageReading readEucJp(const unsigned char* p, std::size_t size) {
    const auto inRow = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
    CodePageReading reading;
    long& score = reading.score;
    unsigned char halfWidthBefore = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char lead = p[i];
        const unsigned char before = std::exchange(halfWidthBefore, 0);
        if (lead < 0x80) {
            continue;
        }
        const std::size_t length = lead == 0x8F ? 3 : 2;
        if (i + length > size) {
            // Cut short at the very end, unless what there is cannot start a character.
            const bool prefix =
                (inRow(lead) || lead == 0x8E || lead == 0x8F) && (i + 1 == size || inRow(p[i + 1]));
            score += prefix ? 0 : kFault;
            reading.faults += !prefix;
            break;
        }
        if (lead == 0x8E && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF) {
            score += halfWidthScore(p[i + 1], before);
            halfWidthBefore = p[i + 1];
            ++i;
            ++reading.characters;
        } else if (lead == 0x8F && inRow(p[i + 1]) && inRow(p[i + 2])) {
            score += supplementaryRowScore(p[i + 1] - 0xA0);  // JIS X 0212, or IBM's extensions
            i += 2;
            ++reading.characters;
        } else if (inRow(lead) && inRow(p[i + 1])) {
            const int row = lead - 0xA0;
            score += rowScore(row);
            reading.kana += row == 4 || row == 5;
            reading.common += row == 1 || row == 4 || row == 5;
            ++i;
            ++reading.characters;
        } else {
            score += kFault;
            ++reading.faults;
        }
    }
    return reading;
}

}  // namespace

CodePageReadings readJapaneseCodePages(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return {readWindows31J(p, bytes.size()), readEucJp(p, bytes.size())};
}

CodePageScores scoreJapaneseCodePages(std::string_view bytes) {
    const CodePageReadings readings = readJapaneseCodePages(bytes);
    return {readings.windows31J.score, readings.eucJp.score};
}

namespace {

// Whether a reading shows its code page: enough characters of two bytes, next to no faults, and
// the commonest characters of Japanese text among them.
bool fits(const CodePageReading& reading) {
    constexpr std::size_t kLeast = 10;
    constexpr std::size_t kCharactersForEachFault = 20;
    return reading.characters > kLeast &&
           reading.faults * kCharactersForEachFault <= reading.characters && reading.common > 0;
}

// ESC $ or ESC ( of ISO-2022-JP's designations.
bool holdsDesignations(std::string_view bytes) {
    for (std::size_t i = bytes.find('\x1B'); i != std::string_view::npos;
         i = bytes.find('\x1B', i + 1)) {
        if (i + 1 < bytes.size() && (bytes[i + 1] == '$' || bytes[i + 1] == '(')) {
            return true;
        }
    }
    return false;
}

}  // namespace

Detection detectCodePage(std::string_view bytes) {
    const CodePageReadings readings = readJapaneseCodePages(bytes);
    const bool windows31J = fits(readings.windows31J);
    const bool eucJp = fits(readings.eucJp);
    if (windows31J && eucJp && readings.windows31J.score != readings.eucJp.score) {
        return {readings.windows31J.score > readings.eucJp.score ? Encoding::Windows31J
                                                                 : Encoding::EucJp,
                true};
    }
    if (windows31J != eucJp) {
        return {windows31J ? Encoding::Windows31J : Encoding::EucJp, true};
    }
    if (!windows31J && holdsDesignations(bytes)) {
        return {Encoding::Iso2022Jp, true};
    }
    return {systemTieCodePage(), false};
}

}  // namespace text
