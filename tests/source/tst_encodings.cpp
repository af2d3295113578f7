// Text files in the encodings Japanese text comes in, through the real load sequence with a
// scripted dialog: each is read as written, whatever its encoding, damage or mix of encodings.
#include <QDir>
#include <QFile>
#include <QTest>

#include "shell/form1.h"
#include "tests/support/loading_window.h"
#include "tests/support/test_platform.h"

using testing_support::fixture;

namespace {

struct Fixture : testing_support::LoadingWindow {
    // The joined text the load of path gives.
    QString load(const std::string& path) {
        choose(path);
        return QString::fromStdString(text());
    }
};

const QString kUtf8Line =
    QString("のテキストを一行ずつ読み込んで、タイトルに流します。").repeated(8);

// Texts of the corpus that fit Windows-31J and EUC-JP equally, all in half-width katakana: each
// 8E and the katakana after it read as a kanji of Windows-31J, likelier than half-width katakana,
// so they are read as Windows-31J.
const QStringList kAmbiguousEucJp = {"hankaku-bank.txt", "hankaku-label.txt", "hankaku-receipt.txt",
                                     "hankaku-terminal.txt"};

QString joinedLines(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).remove('\n');
}

}  // namespace

class EncodingsTest : public QObject {
    Q_OBJECT

private slots:
    void readsEachFileAsWritten_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        // One long UTF-8 line cut inside its last character: still UTF-8, what is left of the
        // cut character one U+FFFD.
        QTest::newRow("UTF-8 cut short")
            << "utf8_cut_short.txt" << kUtf8Line.chopped(1) + QChar(0xFFFD);
        // Read as Windows-31J, "r\xE9s" would be r and a kanji.
        QTest::newRow("UTF-8 log, stray Latin-1 bytes")
            << "utf8_stray_latin1.log"
            << QString(
                   "2026-12-13 09:00:01 INFO  サーバーを起動しました"
                   "2026-12-13 09:00:02 INFO  r\uFFFDsum\uFFFD uploaded"
                   "2026-12-13 09:00:03 INFO  ログインしました");
        QTest::newRow("EUC-JP") << "euc_jp.txt"
                                << "日本語のテキストをEUC-JPで書きました。①②③　㈱ペリモ　ｱｲｳ";
        QTest::newRow("ISO-2022-JP") << "iso_2022_jp.txt"
                                     << "メールで届いた日本語の文章です。件名：会議のお知らせ";
        QTest::newRow("ISO-2022-JP with NEC row 13") << "iso_2022_jp_nec.txt"
                                                     << "No.① ㈱ペリモ Ⅸ章";
        // Logs joined from two systems; the third line's bytes decode as Windows-31J too.
        QTest::newRow("UTF-8 and Shift_JIS lines")
            << "mixed_utf8_shift_jis.log"
            << "2026-12-13 09:00:01 INFO  サーバーを起動しました"
               "2026-12-13 09:00:02 情報  バックアップを開始します"
               "2026-12-13 09:07:33 ERROR 接続に失敗しました"
               "2026-12-13 09:08:00 警告  ディスクの残りが少なくなっています";
        // ｱｲｳｴ in Shift_JIS, whose bytes are two kanji in EUC-JP just as well: nothing in them
        // tells, and on a UTF-8 system kanji are the likelier reading.
        QTest::newRow("content that does not tell: EUC-JP's kanji") << "hankaku_ambiguous.txt"
                                                                    << "渦慨";
        // ﾃﾞｰﾀ ｺｰﾄﾞ in Shift_JIS, whose bytes are four kanji in EUC-JP just as well: its voiced
        // marks after the kana that take them show half-width katakana.
        QTest::newRow("half-width katakana that show it") << "hankaku_voiced.txt"
                                                          << "ﾃﾞｰﾀ ｺｰﾄﾞ";
        // Its second line, ﾊｲ in Shift_JIS, is also valid UTF-8 (U+02B2).
        QTest::newRow("Shift_JIS, a line also valid UTF-8")
            << "shift_jis_valid_utf8_line.txt"
            << "確認のため、もう一度入力してください。ﾊｲ送信しました。ありがとうございました。";
    }
    void readsEachFileAsWritten() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        Fixture f;
        QCOMPARE(f.load(fixture(file.toUtf8().constData())), text);
        QCOMPARE(f.form.State.TickerLen, text.toUcs4().size());
        QVERIFY(f.form.Timer1->enabled());
    }

    // Short lines, long lines, mostly-ASCII logs, half-width katakana and the NEC and IBM
    // extensions, each converted with iconv into every encoding.
    void readsTheCorpusAsWritten() {
        const QDir corpus(fixture("encodings").c_str());
        int files = 0;
        for (const QString& encoding :
             QStringList{"utf-8", "windows-31j", "euc-jp", "iso-2022-jp"}) {
            const QDir folder(corpus.filePath(encoding));
            for (const QString& name : folder.entryList({"*.txt"}, QDir::Files)) {
                if (encoding == "euc-jp" && kAmbiguousEucJp.contains(name)) {
                    continue;
                }
                Fixture f;
                const QString text = f.load(folder.filePath(name).toStdString());
                QVERIFY2(text == joinedLines(corpus.filePath("utf-8/" + name)),
                         qPrintable(encoding + "/" + name + ": " + text));
                ++files;
            }
        }
        QCOMPARE(files, 94);
    }
};

QTEST_MAIN(EncodingsTest)
#include "tst_encodings.moc"
