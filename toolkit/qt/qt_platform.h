// The Qt backend of the window layer. This header stays free of Qt types.
#pragma once

#include <memory>

#include "toolkit/toolkit.h"

namespace qtbackend {

class QtTickClock;
class ScreenWatch;

class QtPlatform : public toolkit::Platform {
public:
    // Starts the Qt application unless one is already running (as under a test).
    QtPlatform(int& argc, char** argv);
    ~QtPlatform() override;
    int run() override;

    std::unique_ptr<toolkit::Window> createWindow(const layout::Window& layout) override;
    std::unique_ptr<toolkit::Timer> createTimer(int interval) override;
    std::unique_ptr<toolkit::OpenFileDialog> createOpenFileDialog(toolkit::Window& owner) override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::string programFolder() const override;
    void setCurrentDrive(const std::string& path) override;
    void setBusyCursor(bool busy) override;
    void endProgram() override;

private:
    struct Application;
    std::unique_ptr<Application> application_;
    std::unique_ptr<QtTickClock> ticks_;
    std::unique_ptr<ScreenWatch> screens_;
};

}  // namespace qtbackend
