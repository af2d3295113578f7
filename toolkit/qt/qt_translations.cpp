/*
 * Puts two translators in front of Qt's source texts: Qt's own catalogue, and behind it a small
 * Japanese table that is asked only when the catalogue has no answer.
 */
#include "toolkit/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace qtbackend {

QString QtTranslations::JapaneseEntryKinds::translate(const char* context, const char* sourceText,
                                                      const char*, int) const {
    // The same English word may occur in other contexts, so only this one is answered. A null
    // string means "no translation" and sends Qt on to the next translator.
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) {
        return {};
    }
    static constexpr struct {
        const char* english;
        const char16_t* japanese;
    } kinds[] = {{"Drive", u"ドライブ"},
                 {"Folder", u"フォルダー"},
                 {"Shortcut", u"ショートカット"},
                 {"Unknown", u"不明"}};
    for (const auto& kind : kinds) {
        if (std::strcmp(sourceText, kind.english) == 0) {
            return QString::fromUtf16(kind.japanese);
        }
    }
    return {};
}

QtTranslations::QtTranslations(const QLocale& locale) {
    // The translator installed last is asked first.
    if (locale.language() == QLocale::Japanese) {
        // installTranslator returns false for an empty translator; with no catalogue loaded here,
        // the isEmpty() override is what makes it true.
        entryKindsInstalled_ = QCoreApplication::installTranslator(&entryKinds_);
    }
    // If no catalogue loads, the flag stays false and Qt's texts stay in English, bar the table's
    // four under Japanese.
    if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtInstalled_ = QCoreApplication::installTranslator(&qt_);
    }
}

QtTranslations::~QtTranslations() {
    if (qtInstalled_) {
        QCoreApplication::removeTranslator(&qt_);
    }
    if (entryKindsInstalled_) {
        QCoreApplication::removeTranslator(&entryKinds_);
    }
}

}  // namespace qtbackend
