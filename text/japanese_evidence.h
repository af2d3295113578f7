// What the bytes of a Japanese text show about its code page, from the byte ranges alone. EUC-JP
// keeps both bytes of a character in A1 to FE; Windows-31J starts one at 81 to 9F or E0 to FC
// and reads A1 to DF alone as half-width katakana, so each reads the other as rare characters
// and bytes that start none.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// How Japanese each reading looks: each character scores by how common its kind is in Japanese
// text (kana above kanji above symbols, rare or unassigned codes below nothing), each byte that
// starts no character far below. A character cut short at the very end is no fault.
struct CodePageScores {
    long windows31J = 0;
    long eucJp = 0;
};

CodePageScores scoreJapaneseCodePages(std::string_view bytes);

// The same reading with what it counts besides the score: its characters of two bytes or more,
// the bytes that start none, and the kana and Japanese punctuation (、。「」 and the like) among
// them.
struct CodePageReading {
    long score = 0;
    std::size_t characters = 0;
    std::size_t faults = 0;
    std::size_t kana = 0;
    std::size_t common = 0;  // kana and punctuation
};
struct CodePageReadings {
    CodePageReading windows31J;
    CodePageReading eucJp;
};

CodePageReadings readJapaneseCodePages(std::string_view bytes);

}  // namespace text
