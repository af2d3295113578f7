// What of a title goes to the window system: whole while the widest screen could show it, cut only
// between characters beyond that, and always UTF-8, whatever bytes it was given.
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTest>
#include <string>

#include "toolkit/qt/title_fit.h"

using qtbackend::fittedTitle;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

class TitleFitTest : public QObject {
    Q_OBJECT

private slots:
    // Bytes that are no UTF-8 show as U+FFFD, as Qt shows them; good ones go as they are.
    void aTitleIsAlwaysUtf8_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("kana, kanji, an emoji")
            << QByteArray("ペリモ 字 😀") << QStringLiteral("ペリモ 字 😀");
        QTest::newRow("a stray continuation byte")
            << QByteArray("a\x80z") << QStringLiteral("a\uFFFDz");
        QTest::newRow("a sequence cut at the end")
            << QByteArray("a\xE3\x83") << QString::fromUtf8("a\xE3\x83");
        QTest::newRow("an overlong slash")
            << QByteArray("\xC0\xAF") << QString::fromUtf8("\xC0\xAF");
        QTest::newRow("a surrogate")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\xED\xA0\x80");
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8("\xF4\x90\x80\x80");
    }
    void aTitleIsAlwaysUtf8() {
        QFETCH(QByteArray, given);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(fittedTitle(given.toStdString())), shown);
    }

    // Beyond what the widest screen could show, the title is cut between characters: never
    // inside one, and never between a character and a mark that goes with it.
    void aLongTitleIsCutBetweenCharacters() {
        const int widest = QGuiApplication::primaryScreen()->geometry().width();
        QString whole;
        for (int i = 0; i < widest; ++i) {
            whole += QStringLiteral("😀か\u3099");  // a kana with a combining voiced mark
        }
        const std::string fitted = fittedTitle(utf8(whole));
        QVERIFY(fitted.size() < utf8(whole).size());
        const QString shown = QString::fromStdString(fitted);
        QCOMPARE(utf8(shown), fitted);  // whole characters only
        QVERIFY(whole.startsWith(shown));
        QVERIFY(shown.endsWith(QStringLiteral("か\u3099")) || shown.endsWith(QStringLiteral("😀")));
        // The same characters, shorter than the screen could show, go whole.
        const std::string shortTitle = utf8(whole.left(60));
        QCOMPARE(fittedTitle(shortTitle), shortTitle);
    }
};

QTEST_MAIN(TitleFitTest)
#include "tst_title_fit.moc"
