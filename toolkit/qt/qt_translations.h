#pragma once

#include <QLocale>
#include <QTranslator>

namespace qtbackend {

// Qt's own texts (the file dialog's) in the language of the locale, while the object lives.
class QtTranslations {
public:
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

private:
    // Qt 6.4's Japanese catalogue has no names for the kinds of entry that are not files, so
    // Qt's own dialog would call a folder "Folder"; Qt's catalogue comes first where it has them.
    class JapaneseEntryKinds final : public QTranslator {
    public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    QTranslator qt_;
    JapaneseEntryKinds entryKinds_;
    bool qtInstalled_ = false;
    bool entryKindsInstalled_ = false;
};

}  // namespace qtbackend
