// The Qt open-file dialog behind the layer, driven as a person would drive it.
// For QPixmapCache::totalUsed(), which Qt exports for its own tests.
#define Q_TEST_QPIXMAPCACHE

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "toolkit/qt/qt_file_dialog.h"
#include "toolkit/qt/qt_translations.h"

namespace {

constexpr const char* kFilter =
    "テキスト ファイル (*.txt;*.doc)|*.txt;*.doc|ＬＯＧ　ファイル (*.log)|*.log|"
    "すべてのファイル (*.*)|*.*|";

// Runs `step` on the dialog once it is up.
void whenDialogShows(std::function<void(QFileDialog*)> step) {
    QTimer::singleShot(0, [step] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        step(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
}

void typeAndAccept(QFileDialog* dialog, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(text);  // what typing it would leave there; keyClicks takes only Latin-1
    QTest::keyClick(edit, Qt::Key_Return);
}

// Whether this process has an inotify watch on `folder`, as the kernel lists them in fdinfo.
bool watched(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    const QString inode = QStringLiteral(" ino:%1 ").arg(qulonglong(info.st_ino), 0, 16);
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        if (::readlink(link.constData(), target, sizeof target - 1) < 0 ||
            qstrcmp(target, "anon_inode:inotify") != 0) {
            continue;
        }
        QFile fdinfo(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (fdinfo.open(QIODevice::ReadOnly) &&
            QString::fromLatin1(fdinfo.readAll()).contains(inode)) {
            return true;
        }
    }
    return false;
}

}  // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The patterns match any case (the desktop's dialogs match them by case); the descriptions
    // stay as they are.
    void filtersShowTheirDescriptionsAsTheyStand() {
        const QStringList filters = qtbackend::toNameFilters(kFilter);
        QCOMPARE(filters.size(), 3);
        QCOMPARE(filters[0], QStringLiteral("テキスト ファイル (*.txt;*.doc) "
                                            "(*.[tT][xX][tT] *.[dD][oO][cC])"));
        QCOMPARE(filters[1], QStringLiteral("ＬＯＧ　ファイル (*.log) (*.[lL][oO][gG])"));
        QCOMPARE(filters[2], QStringLiteral("すべてのファイル (*.*) (*)"));
        QCOMPARE(qtbackend::toNameFilters("Notes|n[0-9].md|")[0],
                 QStringLiteral("Notes ([nN][0-9].[mM][dD])"));

        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setFilterIndex(1);
        QStringList shown;
        QString selected;
        whenDialogShows([&](QFileDialog* d) {
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i) {
                shown << types->itemText(i);
            }
            selected = types->currentText();
            d->reject();
        });
        dialog.setCancelError(true);
        QVERIFY(!dialog.showOpen());
        QCOMPARE(shown, QStringList({"テキスト ファイル (*.txt;*.doc)", "ＬＯＧ　ファイル (*.log)",
                                     "すべてのファイル (*.*)"}));
        QCOMPARE(selected, shown[0]);
    }

    void theTextFilterListsNamesOfAnyCase() {
        QTemporaryDir dir;
        for (const char* name : {"README.TXT", "Notes.Doc", "lower.txt", "server.log"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setFilterIndex(1);
        dialog.setCancelError(true);
        // Chosen once, so that the dialog opens in the folder next time.
        whenDialogShows(
            [&](QFileDialog* d) { typeAndAccept(d, dir.filePath(QStringLiteral("lower.txt"))); });
        QVERIFY(dialog.showOpen());
        QStringList listed;
        whenDialogShows([&](QFileDialog* d) {
            auto* view = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            const QModelIndex folder = view->rootIndex();
            QTRY_COMPARE(view->model()->rowCount(folder), 3);
            for (int row = 0; row < view->model()->rowCount(folder); ++row) {
                listed << view->model()->index(row, 0, folder).data().toString();
            }
            d->reject();
        });
        QVERIFY(!dialog.showOpen());
        listed.sort();
        QCOMPARE(listed, QStringList({"Notes.Doc", "README.TXT", "lower.txt"}));
    }

    void aTypedNameIsTakenEvenWhenNoSuchFileExists() {
        QTemporaryDir dir;
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setFilterIndex(1);
        dialog.setCancelError(true);
        const QString path = dir.filePath(QStringLiteral("まだない.txt"));
        const QSize size(700, 500);
        whenDialogShows([&](QFileDialog* d) {
            d->resize(size);
            typeAndAccept(d, path);
        });
        QVERIFY(dialog.showOpen());
        QCOMPARE(QString::fromStdString(dialog.fileName()), path);
        QCOMPARE(QString::fromStdString(dialog.fileTitle()), QStringLiteral("まだない.txt"));

        // It keeps its folder and size between uses; Cancel without cancel reporting is no
        // failure.
        QString folder;
        QSize shownSize;
        whenDialogShows([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            shownSize = d->size();
            d->reject();
        });
        dialog.setCancelError(false);
        QVERIFY(dialog.showOpen());
        QCOMPARE(folder, dir.path());
        QCOMPARE(shownSize, size);
        QCOMPARE(dialog.fileName(), std::string());
    }

    // Qt's texts come from its catalogue (qt6-translations-l10n); a folder's kind, which that
    // catalogue lacks, from the program.
    void onAJapaneseLocaleItsTextsAreJapanese() {
        const qtbackend::QtTranslations translations(QLocale(QLocale::Japanese, QLocale::Japan));
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setCancelError(true);
        QString title;
        QStringList buttons;
        whenDialogShows([&](QFileDialog* d) {
            title = d->windowTitle();
            for (QAbstractButton* button : d->findChild<QDialogButtonBox*>()->buttons()) {
                buttons << button->text();
            }
            d->reject();
        });
        QVERIFY(!dialog.showOpen());
        QCOMPARE(title, QStringLiteral("開く"));
        QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(", ")));
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
                 QStringLiteral("フォルダー"));
    }

    // Some files never answer a read (/proc/kmsg until the kernel logs something, a pipe without
    // a writer); a folder that holds one is browsed, and a name in it chosen, with the program
    // answering throughout. Were a file read on the way, this would hang until ctest's timeout.
    void foldersOfFilesThatMayNeverAnswerAreBrowsed_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("/proc") << QStringLiteral("/proc") << QStringLiteral("cpuinfo");
        QTest::newRow("/dev") << QStringLiteral("/dev") << QStringLiteral("null");
        QTest::newRow("a named pipe") << QString() << QStringLiteral("pipe");
    }
    void foldersOfFilesThatMayNeverAnswerAreBrowsed() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QTemporaryDir dir;
        if (folder.isEmpty()) {
            folder = dir.path();
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0600), 0);
        }
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setFilterIndex(3);  // all files
        dialog.setCancelError(true);
        whenDialogShows([&](QFileDialog* d) {
            auto* model = d->findChild<QFileSystemModel*>();
            QVERIFY(model);
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            d->setDirectory(folder);
            d->selectFile(name);
            QVERIFY(loaded.count() > 0 || loaded.wait(10000));
            QTRY_COMPARE(d->selectedFiles().value(0), folder + QLatin1Char('/') + name);
            d->reject();
        });
        QVERIFY(!dialog.showOpen());
    }

    // A closed dialog watches no folder: files coming and going in one it showed, or in one whose
    // name was typed into it (which its name list then offered), must cost the program nothing.
    void aClosedDialogWatchesNoFolder_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("a folder shown") << false;
        QTest::newRow("a folder typed") << true;
    }
    void aClosedDialogWatchesNoFolder() {
        QFETCH(bool, typed);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.txt")));  // for the name list to offer
        QVERIFY(file.open(QIODevice::WriteOnly));
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setCancelError(true);
        whenDialogShows([&](QFileDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            if (typed) {
                QTest::keyClicks(edit, dir.path() + QLatin1Char('/'));
                QTRY_VERIFY_WITH_TIMEOUT(edit->completer()->popup()->isVisible(), 10000);
            } else {
                d->setDirectory(dir.path());
            }
            QTRY_VERIFY_WITH_TIMEOUT(watched(dir.path()), 10000);  // as it should while it is up
            d->reject();
        });
        QVERIFY(!dialog.showOpen());
        QVERIFY(!watched(dir.path()));
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY2(!window->isVisible(), window->metaObject()->className());
        }
    }

    // Each dialog's icons are made with it, and what they drew would stay in Qt's shared pixmap
    // cache, under names no later icon asks for, until its 10 MB were full: some 13 kB an opening;
    // and Qt 6.4 keeps each name for good. While the dialog is up the cache takes nothing, and
    // afterwards it takes pixmaps as before.
    void aClosedDialogLeavesNoPixmapsBehind() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.txt")));  // for an icon in the list
        QVERIFY(file.open(QIODevice::WriteOnly));
        QWidget owner;
        qtbackend::QtOpenFileDialog dialog(&owner);
        dialog.setFilter(kFilter);
        dialog.setCancelError(true);
        const int before = QPixmapCache::totalUsed();
        for (int opening = 1; opening <= 3; ++opening) {
            int whileUp = 0;
            whenDialogShows([&](QFileDialog* d) {
                auto* model = d->findChild<QFileSystemModel*>();
                QVERIFY(model);
                QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
                d->setDirectory(dir.path());
                QVERIFY(loaded.count() > 0 || loaded.wait(10000));
                d->grab();  // paints everything it shows, icons and all
                whileUp = QPixmapCache::totalUsed();
                d->reject();
            });
            QVERIFY(!dialog.showOpen());
            QCOMPARE(whileUp, 0);
            QCOMPARE_LE(QPixmapCache::totalUsed(), before);
        }
        QPixmap drawn(32, 32);
        drawn.fill(Qt::red);
        QVERIFY(QPixmapCache::insert(QStringLiteral("drawn after the dialog"), drawn));
        QVERIFY(QPixmapCache::totalUsed() > 0);
    }
};

QTEST_MAIN(FileDialogTest)
#include "tst_file_dialog.moc"
