#include "toolkit/qt/file_types_by_name.h"

namespace qtbackend {

QIcon FileTypesByName::icon(const QFileInfo& info) const {
    if (info.isDir()) {
        return icon(Folder);
    }
    const QMimeType type = types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QIcon themed =
        QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    return themed.isNull() ? icon(File) : themed;
}

QString FileTypesByName::type(const QFileInfo& info) const {
    if (!info.isFile()) {
        return QFileIconProvider::type(info);  // folders and drives: named without a look inside
    }
    const QMimeType type = types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace qtbackend
