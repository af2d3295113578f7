#include "toolkit/qt/file_types_by_name.h"

namespace qtbackend {

QIcon FileTypesByName::icon(const QFileInfo& info) const {
    if (info.isDir()) {
        return icon(Folder);
    }
    const QMimeType type = types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QMutexLocker lock(&iconsLock_);  // the model may ask from its gatherer's thread too
    auto known = iconsByType_.constFind(type.name());
    if (known == iconsByType_.cend()) {
        const QIcon themed =
            QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        known = iconsByType_.insert(type.name(), themed.isNull() ? icon(File) : themed);
    }
    return *known;
}

QString FileTypesByName::type(const QFileInfo& info) const {
    if (!info.isFile()) {
        return QFileIconProvider::type(info);  // folders and drives: named without a look inside
    }
    const QMimeType type = types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace qtbackend
