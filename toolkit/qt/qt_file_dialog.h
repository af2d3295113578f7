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
    ~QtOpenFileDialog() override;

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
    void showDescriptionsAsTheyStand();

    QPointer<QWidget> owner_;
    // Kept between uses, so it keeps its folder. Qt opens the desktop's own dialog through it
    // where the platform theme offers one (GTK, a desktop portal), and its own one elsewhere.
    QFileDialog* dialog_ = nullptr;
    FileTypesByName fileTypes_;  // for Qt's own dialog, which must never wait on a file
    QStringList filters_;
    QStringList descriptions_;
    bool cancelError_ = false;
    int filterIndex_ = 1;
    std::string fileName_;
    std::string fileTitle_;
};

}  // namespace qtbackend
