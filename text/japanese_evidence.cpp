#include "text/japanese_evidence.h"

#include <cstddef>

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
    if (row == 2 || row == 3 || (row >= 48 && row <= 84)) {
        return 1;  // symbols, full-width letters and digits; the second level of kanji
    }
    if ((row >= 6 && row <= 8) || row == 13 || (row >= 89 && row <= 92)) {
        return 0;  // Greek, Cyrillic, box drawing; NEC's and IBM's extensions
    }
    return kRare;
}

// Half-width katakana; the half-width punctuation before it is rare.
long halfWidthScore(unsigned char byte) {
    return byte >= 0xA6 ? 1 : 0;
}

long scoreWindows31J(const unsigned char* p, std::size_t size) {
    long score = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            continue;
        }
        if (lead >= 0xA1 && lead <= 0xDF) {
            score += halfWidthScore(lead);
            continue;
        }
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (isLead && i + 1 == size) {
            break;  // cut short
        }
        const unsigned char trail = isLead ? p[i + 1] : 0;
        if (!isLead || trail < 0x40 || trail == 0x7F || trail > 0xFC) {
            score += kFault;
            continue;
        }
        ++i;
        if (lead >= 0xF0 && lead <= 0xF9) {
            score += kRare;  // user-defined
        } else if (lead >= 0xFA) {
            score += 0;  // IBM's extensions
        } else {
            const int pairRow = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;
            score += rowScore(pairRow + (trail >= 0x9F ? 1 : 0));
        }
    }
    return score;
}

long scoreEucJp(const unsigned char* p, std::size_t size) {
    const auto inRow = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
    long score = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            continue;
        }
        const std::size_t length = lead == 0x8F ? 3 : 2;
        if (i + length > size) {
            // Cut short at the very end, unless what there is cannot start a character.
            const bool prefix =
                (inRow(lead) || lead == 0x8E || lead == 0x8F) && (i + 1 == size || inRow(p[i + 1]));
            score += prefix ? 0 : kFault;
            break;
        }
        if (lead == 0x8E && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF) {
            score += halfWidthScore(p[i + 1]);
            ++i;
        } else if (lead == 0x8F && inRow(p[i + 1]) && inRow(p[i + 2])) {
            i += 2;  // JIS X 0212, or IBM's extensions
        } else if (inRow(lead) && inRow(p[i + 1])) {
            score += rowScore(lead - 0xA0);
            ++i;
        } else {
            score += kFault;
        }
    }
    return score;
}

}  // namespace

CodePageScores scoreJapaneseCodePages(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return {scoreWindows31J(p, bytes.size()), scoreEucJp(p, bytes.size())};
}

}  // namespace text
