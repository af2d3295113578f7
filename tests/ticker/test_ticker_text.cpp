#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ticker/ticker_text.h"

namespace {

ticker::Text textOf(std::initializer_list<std::string_view> lines) {
    ticker::Text text;
    for (std::string_view line : lines) {
        text.append(line);
    }
    return text;
}

TEST(TickerText, CountsCharactersNotBytes) {
    const ticker::Text text = textOf({"abc", "", "日本語", "😀x"});
    EXPECT_EQ(text.length(), 3 + 3 + 2);
    EXPECT_EQ(text.frame(4), "日本語😀x");
    EXPECT_EQ(text.frame(7), "😀x");
    EXPECT_EQ(text.frame(8), "x");
}

TEST(TickerText, FrameOutsideTheTextIsEmpty) {
    const ticker::Text text = textOf({"abc"});
    EXPECT_EQ(text.frame(0), "");
    EXPECT_EQ(text.frame(4), "");
    EXPECT_EQ(ticker::Text().frame(1), "");
}

// Every position of a text longer than several index strides finds the right character, whether
// the text came one character at a time or in long pieces.
TEST(TickerText, FindsEveryPositionAcrossIndexStrides) {
    std::vector<std::string> characters;
    for (int i = 0; i < 1000; ++i) {
        characters.push_back(i % 3 == 0 ? "あ" : std::string(1, static_cast<char>('a' + i % 26)));
    }
    for (std::size_t piece : {std::size_t(1), std::size_t(13), characters.size()}) {
        ticker::Text text;
        for (std::size_t i = 0; i < characters.size(); i += piece) {
            std::string bytes;
            for (std::size_t j = i; j < std::min(i + piece, characters.size()); ++j) {
                bytes += characters[j];
            }
            text.append(bytes);
        }
        ASSERT_EQ(text.length(), std::int64_t(characters.size())) << "pieces of " << piece;
        for (std::int64_t pos = 1; pos <= text.length(); ++pos) {
            ASSERT_EQ(text.frame(pos, 1), characters[std::size_t(pos - 1)])
                << "pieces of " << piece << ", position " << pos;
        }
    }
}

TEST(TickerText, FrameStopsAtTheUnitLimitWithoutSplittingACharacter) {
    const ticker::Text text = textOf({"ab😀cd"});
    EXPECT_EQ(text.frame(1, 2), "ab");
    EXPECT_EQ(text.frame(1, 3), "ab");  // the emoji takes two units
    EXPECT_EQ(text.frame(1, 4), "ab😀");
    EXPECT_EQ(text.frame(1), "ab😀cd");
    std::string longLine(5000, 'x');
    EXPECT_EQ(textOf({longLine}).frame(1).size(), std::size_t(ticker::kFrameMaxUtf16Units));
}

}  // namespace
