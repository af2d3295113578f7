// Icons and type names for the open-file dialog's list, decided from names alone.
#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>

namespace qtbackend {

// Qt's own provider finds a file's type by reading its first bytes, and a file in a folder the
// dialog shows may never answer (a kernel file under /proc, a file on a stalled network share).
// The reading holds a lock that the user-interface thread waits for too, so the whole program
// would stop; going by the name never opens a file.
class FileTypesByName final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase types_;
    // A theme's icon is looked up in each of its folders, which takes long enough that a folder
    // of a hundred files kept the dialog from taking keys for seconds; so once for each type (a
    // few hundred at most).
    mutable QMutex iconsLock_;
    mutable QHash<QString, QIcon> iconsByType_;
};

}  // namespace qtbackend
