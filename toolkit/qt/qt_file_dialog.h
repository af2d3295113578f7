#pragma once

#include <QPointer>
#include <QWidget>

#include "toolkit/qt/file_types_by_name.h"
#include "toolkit/toolkit.h"

class QFileDialog;

namespace qtbackend {

// Converts a bar-separated filter ("Text (*.txt;*.doc)|*.txt;*.doc|...") to Qt's name filters,
// each showing its description as it stands.
QStringList toNameFilters(std::string_view filter);

class QtOpenFileDialog final : public toolkit::OpenFileDialog {
public:
    explicit QtOpenFileDialog(QWidget* owner) : owner_(owner) {}

    void setCancelError(bool on) override { cancelError_ = on; }
    // Neither Qt's own dialog nor the desktop's has a read-only box, so the flag that hides it has
    // nothing to do.
    void setFlags(int) override {}
    void setFilter(std::string_view filter) override;
    void setFilterIndex(int index) override { filterIndex_ = index; }
    bool showOpen() override;
    std::string fileName() const override { return fileName_; }
    std::string fileTitle() const override { return fileTitle_; }

private:
    void showDescriptionsAsTheyStand(QFileDialog* dialog) const;

    QPointer<QWidget> owner_;
    // What the dialog keeps between uses: the folder it last showed, and where it stood and how
    // big. Qt opens the desktop's own dialog where the platform theme offers one (GTK, a desktop
    // portal), and its own one elsewhere.
    QString folder_;
    QByteArray geometry_;
    FileTypesByName fileTypes_;  // for Qt's own dialog, which must never wait on a file
    QStringList filters_;
    QStringList descriptions_;
    bool cancelError_ = false;
    int filterIndex_ = 1;
    std::string fileName_;
    std::string fileTitle_;
};

}  // namespace qtbackend
