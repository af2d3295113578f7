// The Win32 backend of the window layer.
#pragma once

#include <memory>

#include "toolkit/toolkit.h"

namespace win32backend {

class HostWindow;
class Win32TickClock;

class Win32Platform : public toolkit::Platform {
public:
    Win32Platform();
    ~Win32Platform() override;

    // Runs the message loop until the program ends; returns its exit code.
    int run() override;
    // Waits up to the given time for a message or a tick, handles what is waiting, then returns.
    void processEvents(int milliseconds = 0);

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
    bool pump(unsigned long milliseconds);

    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<Win32TickClock> ticks_;
    int exitCode_ = 0;
    void* usualCursor_ = nullptr;
};

}  // namespace win32backend
