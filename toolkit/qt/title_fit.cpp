#include "toolkit/qt/title_fit.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstddef>

#include "text/decode.h"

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

// The character that starts at `at` in well-formed UTF-8, and its length in bytes.
std::size_t characterAt(std::string_view text, std::size_t at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = at + 1; i < at + length; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return length;
}

// The bytes of a well-formed UTF-8 title that the window system can show.
std::size_t fittedLength(std::string_view title) {
    const auto characters = static_cast<qsizetype>(
        std::count_if(title.begin(), title.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
    if (characters <= kAlwaysFits) {
        return title.size();
    }
    const int widest = widestScreen();
    if (widest <= 0) {
        return title.size();
    }
    const auto fitting = static_cast<qsizetype>(widest / narrowestAdvance());
    if (characters <= fitting) {
        return title.size();  // fewer characters than that, whatever they are
    }
    qsizetype shown = 0;
    char32_t c = 0;
    for (std::size_t at = 0; at < title.size();) {
        const std::size_t length = characterAt(title, at, c);
        if (!takesNoRoom(c) && ++shown > fitting) {
            return at;
        }
        at += length;
    }
    return title.size();
}

}  // namespace

std::string fittedTitle(std::string_view title) {
    if (text::isValidUtf8(title)) {
        return std::string(title.substr(0, fittedLength(title)));
    }
    const QByteArray shown =
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toUtf8();
    const std::string_view repaired(shown.constData(), static_cast<std::size_t>(shown.size()));
    return std::string(repaired.substr(0, fittedLength(repaired)));
}

}  // namespace qtbackend
