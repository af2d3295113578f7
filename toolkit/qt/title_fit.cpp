#include "toolkit/qt/title_fit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace qtbackend {

namespace {

// Titles no longer than this go as they are, whether or not all of them could show: so few
// characters cost the window system nothing to lay out, and measuring the title font loads the
// font database, which the resting title a window opens with need not wait for.
constexpr qsizetype kAlwaysFits = 64;

int widestScreen() {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        widest = std::max(widest, screen->geometry().width());
    }
    return widest;
}

// The narrowest printable character of the title font, in pixels; at least one.
qreal narrowestAdvance() {
    static const qreal narrowest = [] {
        const QFontMetricsF metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        qreal least = metrics.horizontalAdvance(QLatin1Char(' '));
        for (char16_t c = u'!'; c <= u'~'; ++c) {
            least = std::min(least, metrics.horizontalAdvance(QChar(c)));
        }
        return std::max<qreal>(least, 1);
    }();
    return narrowest;
}

bool takesNoRoom(char32_t c) {
    // Latin letters, Japanese punctuation, kana, kanji and full-width forms, most of any title,
    // without Unicode's tables; the soft hyphen is the one format character among them.
    if (c < 0x300) {
        return c == 0xAD;
    }
    if ((c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3096) ||
        (c >= 0x309B && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xFF01 && c <= 0xFF9F)) {
        return false;
    }
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString fittedTitle(const QString& title) {
    if (title.size() <= kAlwaysFits) {
        return title;
    }
    const int widest = widestScreen();
    if (widest <= 0) {
        return title;
    }
    const auto fitting = static_cast<qsizetype>(widest / narrowestAdvance());
    if (title.size() <= fitting) {
        return title;  // fewer characters than that, whatever they are
    }
    qsizetype shown = 0;
    for (qsizetype i = 0; i < title.size();) {
        const bool pair =
            title[i].isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(title[i], title[i + 1]) : title[i].unicode();
        if (!takesNoRoom(c) && ++shown > fitting) {
            return title.left(i);
        }
        i += pair ? 2 : 1;
    }
    return title;
}

}  // namespace qtbackend
