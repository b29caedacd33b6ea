#pragma once

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>

// The running application: owns Qt's application object and the main
// window, and runs the event loop until that window closes.
class TApplication {
public:
    // Qt reads its own options (-platform and the like) from the command
    // line; nothing else there is read.
    TApplication(int& ArgumentCount, char** Arguments);
    ~TApplication();

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The caption of every message box. Kept here rather than as Qt's
    // display name, which Qt would append to every window title.
    void SetTitle(const std::string& Title) { FTitle = Title; }
    const std::string& Title() const noexcept { return FTitle; }

    // Takes the main window; Run shows it.
    void CreateForm(std::unique_ptr<QWidget> Form);

    // Shows the main window and runs the event loop until it closes, then
    // destroys the window. Returns the loop's exit code.
    int Run();

private:
    std::unique_ptr<QApplication> FApplication;
    std::unique_ptr<QWidget> FMainForm;
    std::string FTitle;
};

// The one application of the process, or null before it exists.
extern TApplication* Application;
