// The ticker's text: characters, not bytes, and frames found at any position of a long text.
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "ticker/ticker_text.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

ticker::Text textOf(std::initializer_list<std::string_view> lines) {
    ticker::Text text;
    for (std::string_view line : lines) {
        text.append(line);
    }
    return text;
}

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

#ifdef __linux__
// Whether the system has any of the pages from `from` to `to` in memory.
bool anyResident(const char* from, const char* to) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (end <= begin) {
        return false;
    }
    std::vector<unsigned char> resident((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) {
        return true;
    }
    return std::any_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}
#endif

}  // namespace

class TickerTextTest : public QObject {
    Q_OBJECT

private slots:
    void countsCharactersNotBytes() {
        const ticker::Text text = textOf({"abc", "", "日本語", "😀x"});
        QCOMPARE(text.length(), 3 + 3 + 2);
        QCOMPARE(q(text.frame(4)), "日本語😀x");
        QCOMPARE(q(text.frame(7)), "😀x");
        QCOMPARE(q(text.frame(8)), "x");
    }

    void frameOutsideTheTextIsEmpty() {
        ticker::Text text = textOf({"abc"});
        QCOMPARE(q(text.frame(0)), "");
        QCOMPARE(q(text.frame(4)), "");
        QCOMPARE(q(ticker::Text().frame(1)), "");
        // A text handed on leaves an empty one behind, not a length without characters.
        const ticker::Text taken = std::move(text);
        QCOMPARE(q(taken.frame(1)), "abc");
        QCOMPARE(text.length(), 0);  // NOLINT(bugprone-use-after-move)
        QCOMPARE(q(text.frame(1)), "");
    }

    // Every position of a text longer than several index strides finds the right character,
    // whether the text came one character at a time or in long pieces.
    void findsEveryPositionAcrossIndexStrides() {
        std::vector<std::string> characters;
        for (int i = 0; i < 1000; ++i) {
            characters.push_back(i % 3 == 0 ? "あ"
                                            : std::string(1, static_cast<char>('a' + i % 26)));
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
            QCOMPARE(text.length(), std::int64_t(characters.size()));
            for (std::int64_t pos = 1; pos <= text.length(); ++pos) {
                QVERIFY2(text.frame(pos, 1) == characters[std::size_t(pos - 1)],
                         qPrintable(QString("pieces of %1, position %2").arg(piece).arg(pos)));
            }
        }
    }

    // A run asks for each frame after the last, and sometimes starts again or jumps; every frame
    // is the one a text that was asked nothing before gives.
    void framesInARunMatchFramesAskedAlone() {
        std::string line;
        for (int i = 0; i < 700; ++i) {
            line += i % 5 == 0   ? "😀"
                    : i % 3 == 0 ? "語"
                                 : std::string(1, static_cast<char>('a' + i % 26));
        }
        const ticker::Text text = textOf({line});
        const auto alone = [&](std::int64_t pos, int maxUnits) {
            return std::string(textOf({line}).frame(pos, maxUnits));
        };
        for (const int maxUnits : {1, 2, 7, 300, ticker::kFrameMaxUtf16Units}) {
            for (std::int64_t pos = 1; pos <= text.length() + 1; ++pos) {
                QVERIFY2(
                    text.frame(pos, maxUnits) == alone(pos, maxUnits),
                    qPrintable(QString("position %1, at most %2 units").arg(pos).arg(maxUnits)));
            }
            for (const std::int64_t pos : {std::int64_t(5), std::int64_t(1), std::int64_t(2),
                                           std::int64_t(400), std::int64_t(401), std::int64_t(3)}) {
                QVERIFY2(
                    text.frame(pos, maxUnits) == alone(pos, maxUnits),
                    qPrintable(QString("jump to %1, at most %2 units").arg(pos).arg(maxUnits)));
            }
        }
    }

#ifdef __linux__
    // A big room's pages come in ahead of the text as it grows into it; once the text is handed
    // on complete, the pages it never reached are given back, and what it holds reads right.
    void aBigRoomKeepsOnlyThePagesTheTextReached() {
        constexpr std::size_t kMiB = std::size_t(1) << 20;
        ticker::Text text;
        QVERIFY(text.reserve(64 * kMiB));
        std::string piece;
        while (piece.size() < 3 * kMiB) {
            piece += "日本語のテキストabc";
        }
        for (int i = 0; i < 3; ++i) {
            text.append(piece);
        }
        const char* data = text.utf8().data();
        const std::size_t used = text.utf8().size();
        // Generous: a busy machine may hold the thread back.
        QTRY_VERIFY_WITH_TIMEOUT(anyResident(data + used + 2 * kMiB, data + used + 3 * kMiB),
                                 20000);
        const ticker::Text done = std::move(text);
        QCOMPARE(done.utf8().data(), data);
        QVERIFY(!anyResident(data + used + 2 * kMiB, data + done.utf8().capacity()));
        QCOMPARE(done.length(), std::int64_t(piece.size() / 27 * 11 * 3));
        QCOMPARE(q(done.frame(done.length() - 2)), "abc");
        QCOMPARE(q(done.frame(12, 3)), "日本語");
    }
#endif

    void frameStopsAtTheUnitLimitWithoutSplittingACharacter() {
        const ticker::Text text = textOf({"ab😀cd"});
        QCOMPARE(q(text.frame(1, 2)), "ab");
        QCOMPARE(q(text.frame(1, 3)), "ab");  // the emoji takes two units
        QCOMPARE(q(text.frame(1, 4)), "ab😀");
        QCOMPARE(q(text.frame(1)), "ab😀cd");
        std::string longLine(5000, 'x');
        QCOMPARE(textOf({longLine}).frame(1).size(), std::size_t(ticker::kFrameMaxUtf16Units));
    }
};

QTEST_APPLESS_MAIN(TickerTextTest)
#include "test_ticker_text.moc"
