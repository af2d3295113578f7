#include "toolkit/qt/title_fit.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <optional>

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

// The character that starts at `at` and its length in bytes; no length where the bytes there are
// no UTF-8 (a stray or missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t characterAt(std::string_view text, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return c < least || c > 0x10FFFF || surrogate ? 0 : length;
}

// How many characters the title holds; nothing where it is no UTF-8.
std::optional<qsizetype> characterCount(std::string_view title) {
    qsizetype count = 0;
    char32_t c = 0;
    for (std::size_t at = 0; at < title.size(); ++count) {
        const std::size_t length = characterAt(title, at, c);
        if (length == 0) {
            return std::nullopt;
        }
        at += length;
    }
    return count;
}

// The bytes of a title of so many characters that the window system can show.
std::size_t fittedLength(std::string_view title, qsizetype characters) {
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
    if (const auto characters = characterCount(title)) {
        return std::string(title.substr(0, fittedLength(title, *characters)));
    }
    const QByteArray shown =
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toUtf8();
    const std::string_view repaired(shown.constData(), static_cast<std::size_t>(shown.size()));
    return std::string(
        repaired.substr(0, fittedLength(repaired, characterCount(repaired).value_or(0))));
}

}  // namespace qtbackend
