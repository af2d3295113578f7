// The Win32 backend of the window layer.
#pragma once

#include <memory>

#include "toolkit/toolkit.h"

namespace win32backend {

class TimerHost;

class Win32Platform : public toolkit::Platform {
public:
    Win32Platform();
    ~Win32Platform() override;

    // Runs the message loop until the program ends; returns its exit code.
    int run();
    // Handles the messages waiting, then returns.
    void processEvents();

    std::unique_ptr<toolkit::Window> createWindow(const layout::Window& layout) override;
    std::unique_ptr<toolkit::Timer> createTimer(int interval) override;
    std::unique_ptr<toolkit::OpenFileDialog> createOpenFileDialog(toolkit::Window& owner) override;
    std::unique_ptr<toolkit::TextInput> openTextInput(const std::string& path) override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::string programFolder() const override;
    void setCurrentDrive(const std::string& path) override;
    void setBusyCursor(bool busy) override;
    void endProgram() override;

private:
    std::unique_ptr<TimerHost> host_;
    void* usualCursor_ = nullptr;
};

}  // namespace win32backend
