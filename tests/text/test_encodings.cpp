// How files are read on every system, with the same expected text on each: the Linux build runs
// this in a UTF-8 locale, the Windows build under Wine with the Japanese ANSI code page (932), and
// in a Western one (1252) for the Western case. Only a tie that nothing in a file breaks goes
// another way on a system whose own code page is Japanese, as the rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/text/scripted_source.h"
#include "text/code_pages.h"
#include "text/line_reader.h"
#include "text/text_input.h"

namespace {

namespace fs = std::filesystem;

std::string fixturePath(const std::string& name) {
    return std::string(PERIMO_FIXTURES) + "/" + name;
}

std::string fileBytes(const std::string& name) {
    std::ifstream in(fs::path(fixturePath(name)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's lines as the program reads them, from the file itself, joined as the ticker joins
// them.
std::string joinedText(const std::string& path) {
    const auto input = text::openTextFile(path);
    EXPECT_TRUE(input) << path;
    std::string joined, line;
    while (input && !input->atEnd() && input->readLine(line)) {
        joined += line;
    }
    return joined;
}

std::string joinedUtf8(const std::string& name) {
    std::string text = fileBytes(name);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// A system whose own code page is Japanese or UTF-8: a Linux UTF-8 locale, Windows' 932 or 65001.
class JapaneseSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef _WIN32
        std::setlocale(LC_ALL, "C.UTF-8");
#endif
    }
    void SetUp() override {
        if (text::systemTieCodePage() == text::Encoding::SystemCodePage) {
            GTEST_SKIP() << "the system's own code page is not Japanese";
        }
    }
};

// The encodings test table (tests/source/tst_encodings.cpp runs it through the window on Linux).
TEST_F(JapaneseSystem, EachFileOfTheEncodingsTableIsReadAsWritten) {
    const std::string utf8Line = [] {
        std::string line;
        for (int i = 0; i < 8; ++i) {
            line += "のテキストを一行ずつ読み込んで、タイトルに流します。";
        }
        return line;
    }();
    const std::pair<const char*, std::string> cases[] = {
        {"utf8_cut_short.txt", utf8Line.substr(0, utf8Line.size() - 3) + "\uFFFD"},
        {"utf8_stray_latin1.log",
         "2026-12-13 09:00:01 INFO  サーバーを起動しました"
         "2026-12-13 09:00:02 INFO  r\uFFFDsum\uFFFD uploaded"
         "2026-12-13 09:00:03 INFO  ログインしました"},
        {"euc_jp.txt", "日本語のテキストをEUC-JPで書きました。①②③　㈱ペリモ　ｱｲｳ"},
        {"iso_2022_jp.txt", "メールで届いた日本語の文章です。件名：会議のお知らせ"},
        {"iso_2022_jp_nec.txt", "No.① ㈱ペリモ Ⅸ章"},
        {"mixed_utf8_shift_jis.log",
         "2026-12-13 09:00:01 INFO  サーバーを起動しました"
         "2026-12-13 09:00:02 情報  バックアップを開始します"
         "2026-12-13 09:07:33 ERROR 接続に失敗しました"
         "2026-12-13 09:08:00 警告  ディスクの残りが少なくなっています"},
        // ｱｲｳｴ in Shift_JIS, whose bytes are two kanji in EUC-JP just as well: nothing in them
        // tells, and on a UTF-8 system kanji are the likelier reading; on a system whose own code
        // page is Windows-31J, that code page breaks the tie.
        {"hankaku_ambiguous.txt", text::systemCodePageIsUtf8() ? "渦慨" : "ｱｲｳｴ"},
        {"hankaku_voiced.txt", "ﾃﾞｰﾀ ｺｰﾄﾞ"},
        {"shift_jis_valid_utf8_line.txt",
         "確認のため、もう一度入力してください。ﾊｲ送信しました。ありがとうございました。"},
        {"shift_jis.txt", "日本語のテキストペリモ～①"},
    };
    for (const auto& [file, text] : cases) {
        EXPECT_EQ(joinedText(fixturePath(file)), text) << file;
    }
}

// Short lines, long lines, mostly-ASCII logs, half-width katakana and the NEC and IBM
// extensions, each converted with iconv into every encoding (tests/fixtures/encodings).
TEST_F(JapaneseSystem, TheEncodingsCorpusIsReadAsWritten) {
    // All in half-width katakana, they fit Windows-31J and EUC-JP equally: each 8E and the
    // katakana after it read as a kanji of Windows-31J.
    const std::vector<std::string> ambiguousEucJp = {"hankaku-bank.txt", "hankaku-label.txt",
                                                     "hankaku-receipt.txt", "hankaku-terminal.txt"};
    int files = 0;
    for (const char* encoding : {"utf-8", "windows-31j", "euc-jp", "iso-2022-jp"}) {
        std::vector<std::string> names;
        for (const auto& entry :
             fs::directory_iterator(fs::path(fixturePath("encodings/") + encoding))) {
            if (entry.path().extension() == ".txt") {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (std::string(encoding) == "euc-jp" &&
                std::find(ambiguousEucJp.begin(), ambiguousEucJp.end(), name) !=
                    ambiguousEucJp.end()) {
                continue;
            }
            EXPECT_EQ(joinedText(fixturePath("encodings/" + std::string(encoding) + "/" + name)),
                      joinedUtf8("encodings/utf-8/" + name))
                << encoding << "/" << name;
            ++files;
        }
    }
    EXPECT_EQ(files, 94);
}

// One line of 吾輩は猫である in the five ways a Japanese text file comes: each reads right.
TEST_F(JapaneseSystem, TheFiveWaysOfAJapaneseFileAreReadAlike) {
    const std::string text = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
    for (const char* file :
         {"utf8.txt", "utf8_bom.txt", "euc_jp.txt", "iso_2022_jp.txt", "windows_31j.txt"}) {
        EXPECT_EQ(joinedText(fixturePath(std::string("neko/") + file)), text) << file;
    }
}

// Real texts that were misread, cut down to what shows each fault: the content decides between
// EUC-JP and Windows-31J even for a few words, a line that merely looks like UTF-8 stays in the
// file's code page, JIS X 0213 is decoded, Unix texts mean JIS's characters, and damaged UTF-8
// stays UTF-8.
TEST_F(JapaneseSystem, RealTextsAreReadAsWritten) {
    const std::string ffd = "\xEF\xBF\xBD";
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"euc_jp_short_kana.txt", {"を参照してください。"}},
        // 銅 is U+01BC in UTF-8, ドミトリー UTF-8 with two faults.
        {"euc_jp_dictionary.txt",
         {";; okuri-nasi entries.", "cu /銅/Copper/", "dmitri /ドミトリー/",
          "みなとみらい /港未来/", "うで /腕/"}},
        {"euc_jp_cut_short.txt", {".SH バグ報" + ffd}},
        // Every fourth line is also valid UTF-8: 續僵 is 㔙K.
        {"shift_jis_kanji_pairs.txt",
         {"續僵", "久蜂", "萇冷", "稿殍", "箴曽", "嫌旋", "瓔牟", "輔寐", "艾泳", "貮凉",
          "駭頁", "撮鑿", "齷彝", "倢蟻", "保燾", "漓寫", "茉斬", "凭肌", "圍埈", "所荅"}},
        {"euc_jp_jis_mapping.txt", {"8 進値の 8 ビット文字 (数字 1〜3 桁)、‖ − £ ¢ ¬"}},
        {"iso_2022_jp_jis_mapping.txt", {"8 進値の 8 ビット文字 (数字 1〜3 桁)、‖ − £ ¢ ¬"}},
        {"iso_2022_jp_3.txt", {"手順①と②"}},
        {"iso_2022_jp_2004.txt", {"①と②"}},
        {"utf8_cut_inside_character.txt", {"あいう" + ffd}},
        {"utf8_stray_byte_short.txt", {"archi" + ffd + "/アーキ/"}},
        // A few characters of EUC-JP among ASCII, each pair of bytes also half-width katakana
        // or punctuation in Windows-31J: 名前 is ﾌｾﾁｰ, あ is ､｢, Ａ is ｣ﾁ, 置換式 is ﾃﾖｴｹｼｰ.
        {"euc_jp_catalogue_word.txt", {"msgid \"Name\"", "msgstr \"名前\""}},
        {"euc_jp_script_kana.txt", {"hiragana_start = ord('あ')"}},
        {"euc_jp_changelog_name.txt",
         {"  * Fix the link to \"index.html\", thanks to 山田太郎 (Closes: "
          "#978138)."}},
        {"euc_jp_html_heading.txt",
         {"<h3 class=\"title\"><a id=\"_replacement_expressions\"/>1.6.3. 置換式</h3>"}},
        {"euc_jp_fullwidth_table.txt", {"Ａ\tA", "Ｂ\tB", "Ｃ\tC"}},
        {"euc_jp_font_readme.txt", {"|--IPA明朝   ipam.ttf"}},
        {"euc_jp_kanji_variants.txt", {"広 廣 恵 惠"}},
        // 廣 is also valid UTF-8, the Hebrew letter U+05E2.
        {"euc_jp_kanji_as_hebrew.txt", {"The 廣 in the old form of the name is kept as it is."}},
        // ö is three bytes of JIS X 0212, a kanji and a half-width katakana in Windows-31J.
        {"euc_jp_jis_x_0212_name.txt",
         {" -- Timo Röhling <roehling@debian.org>  Thu, 18 Aug 2022 17:28:16 +0200"}},
    };
    // A few words of EUC-JP whose bytes read as plausible half-width katakana just as well: a tie
    // that nothing in them breaks. On a UTF-8 system kanji are the likelier reading; on one whose
    // own code page is Windows-31J (Windows' 932), that code page breaks the tie.
    const std::pair<const char*, std::vector<std::string>> inTheSystemsCodePage[] = {
        {"euc_jp_catalogue_word.txt", {"msgid \"Name\"", "msgstr \"ﾌｾﾁｰ\""}},
        {"euc_jp_changelog_name.txt",
         {"  * Fix the link to \"index.html\", thanks to ｻｳﾅﾄﾂﾀﾏｺ (Closes: #978138)."}},
        {"euc_jp_html_heading.txt",
         {"<h3 class=\"title\"><a id=\"_replacement_expressions\"/>1.6.3. ﾃﾖｴｹｼｰ</h3>"}},
        {"euc_jp_font_readme.txt", {"|--IPAﾌﾀﾄｫ   ipam.ttf"}},
    };
    for (auto [file, lines] : cases) {
        for (const auto& [tie, tieLines] : inTheSystemsCodePage) {
            if (!text::systemCodePageIsUtf8() && std::string(file) == tie) {
                lines = tieLines;
            }
        }
        EXPECT_EQ(readLines(fileBytes((std::string("real_texts/") + file).c_str())), lines) << file;
    }
    // Microsoft's mapping where the text shows that Windows wrote it (① is NEC row 13).
    EXPECT_EQ(
        readLines("\xAD\xA1\xA4\xCE\xBC\xEA\xBD\xE7 1\xA1\xC1\x33 \xA4\xF2\xBB\xB2\xBE\xC8\n"),
        (std::vector<std::string>{"①の手順 1～3 を参照"}));
}

// On a system whose own code page is a Western one (Windows' 1252; a Latin-1 locale), a Latin-1
// file reads in it: nothing in it is Japanese.
// Run alone, in a process of its own: the system's code page is taken once.
TEST(WesternSystem, ALatin1FileReadsInTheSystemsCodePage) {
#ifndef _WIN32
    std::setlocale(LC_ALL, "");
#endif
    if (text::systemTieCodePage() != text::Encoding::SystemCodePage) {
        GTEST_SKIP() << "the system's own code page is Japanese or UTF-8";
    }
    EXPECT_EQ(joinedText(fixturePath("latin1_western.txt")),
              "Café au lait, Müller und Grüße aus Köln.");
    // UTF-8, and Japanese that shows its kana, are still recognised.
    const std::string neko = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
    EXPECT_EQ(joinedText(fixturePath("neko/utf8.txt")), neko);
    EXPECT_EQ(joinedText(fixturePath("neko/euc_jp.txt")), neko);
    EXPECT_EQ(joinedText(fixturePath("neko/iso_2022_jp.txt")), neko);
}

}  // namespace
