#include <gtest/gtest.h>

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

// Every position of a text longer than several index strides finds the right character.
TEST(TickerText, FindsEveryPositionAcrossIndexStrides) {
    std::string ascii;
    ticker::Text text;
    for (int i = 0; i < 1000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        ascii.push_back(c);
        text.append(i % 3 == 0 ? std::string_view("あ") : std::string_view(&c, 1));
    }
    for (std::int64_t pos = 1; pos <= text.length(); ++pos) {
        const std::string_view frame = text.frame(pos, 1);
        const std::size_t index = static_cast<std::size_t>(pos - 1);
        if (index % 3 == 0) {
            ASSERT_EQ(frame, "あ") << pos;
        } else {
            ASSERT_EQ(frame, std::string(1, ascii[index])) << pos;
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
