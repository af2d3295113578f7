#include "toolkit/qt/qt_file_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmapCache>
#include <QRegularExpression>

#include "toolkit/qt/qt_controls.h"

namespace qtbackend {

namespace {

// "*.txt" as "*.[tT][xX][tT]": the desktop's dialogs (GTK's, a portal's) match patterns by case,
// where the filters mean any case, as on Windows. Letters already in brackets stay as they are.
QString anyCase(const QString& pattern) {
    QString result;
    bool inBrackets = false;
    for (const QChar c : pattern) {
        inBrackets = (inBrackets && c != QLatin1Char(']')) || c == QLatin1Char('[');
        if (!inBrackets && c.toLower() != c.toUpper()) {
            result.append(QLatin1Char('[')).append(c.toLower()).append(c.toUpper());
            result.append(QLatin1Char(']'));
        } else {
            result += c;
        }
    }
    return result;
}

// Qt's shared pixmap cache takes nothing for as long as it lives. The dialog's icons (its
// buttons', its list's, its header's) are made anew with each dialog, and each caches what it
// draws under a name made from its own pixmaps, which no later icon asks for. Qt 6.4 keeps such a
// name for good once given, even after its pixmap has left the cache: some 3 kB an opening. With
// a limit of nothing the cache refuses every pixmap, and so takes no name. What the rest of the
// program kept there goes too, and is drawn again at its next paint.
class PixmapCacheOff {
public:
    PixmapCacheOff() { QPixmapCache::setCacheLimit(0); }
    ~PixmapCacheOff() { QPixmapCache::setCacheLimit(limit_); }
    PixmapCacheOff(const PixmapCacheOff&) = delete;
    PixmapCacheOff& operator=(const PixmapCacheOff&) = delete;

private:
    const int limit_ = QPixmapCache::cacheLimit();
};

}  // namespace

QStringList toNameFilters(std::string_view filter) {
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; matched as written it would miss names without a dot.
        patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")),
                                  QStringLiteral("*"));
        for (QString& pattern : patterns) {
            pattern = anyCase(pattern);
        }
        // Qt matches by the patterns in the last brackets; showOpen() shows the description alone.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

void QtOpenFileDialog::setFilter(std::string_view filter) {
    filters_ = toNameFilters(filter);
    descriptions_.clear();
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        descriptions_ << parts[i];
    }
}

// Qt's own way of hiding the patterns also folds the descriptions' full-width spaces, so the
// descriptions go into its dialog's list of file types directly. Qt picks the filter by its
// index, not by this text. The desktop's own dialog has no such list to reach.
void QtOpenFileDialog::showDescriptionsAsTheyStand(QFileDialog* dialog) const {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types) {
        return;
    }
    for (int i = 0; i < types->count() && i < descriptions_.size(); ++i) {
        types->setItemText(i, descriptions_[i]);
    }
}

// The dialog is made for each opening and destroyed after it: Qt's file-system model behind it
// would otherwise go on watching every folder shown or typed, re-listing one whenever a file in it
// changes, while the dialog is closed. What it kept between uses is kept here instead.
bool QtOpenFileDialog::showOpen() {
    const PixmapCacheOff whileUp;
    QPointer<QFileDialog> dialog = new QFileDialog(owner_);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is taken as it is (by Qt's own dialog).
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setIconProvider(&fileTypes_);
    if (!folder_.isEmpty()) {
        dialog->setDirectory(folder_);
    }
    if (!geometry_.isEmpty()) {
        dialog->restoreGeometry(geometry_);
    }
    dialog->setNameFilters(filters_);
    if (filterIndex_ >= 1 && filterIndex_ <= filters_.size()) {
        dialog->selectNameFilter(filters_[filterIndex_ - 1].simplified());
    }
    showDescriptionsAsTheyStand(dialog);
    fileName_.clear();
    fileTitle_.clear();
    const int result = dialog->exec();
    if (!dialog) {  // its owner went away while it was up
        return !cancelError_;
    }
    const QString path = result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()
                             ? dialog->selectedFiles().constFirst()
                             : QString();
    folder_ = path.isEmpty() ? dialog->directory().absolutePath() : QFileInfo(path).absolutePath();
    geometry_ = dialog->saveGeometry();
    delete dialog;
    if (path.isEmpty()) {
        return !cancelError_;
    }
    fileName_ = QFile::encodeName(path).toStdString();
    fileTitle_ = QFileInfo(path).fileName().toStdString();
    return true;
}

}  // namespace qtbackend
