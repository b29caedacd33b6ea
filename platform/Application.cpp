/*
 * Ties the main form's lifetime to the QApplication and publishes the object through a global
 * pointer.
 */
#include "Application.h"

#include "Fonts.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& ArgumentCount, char** Arguments)
    : FApplication(std::make_unique<QApplication>(ArgumentCount, Arguments)) {
    RegisterFontSubstitutes();
    Application = this;
}

TApplication::~TApplication() {
    // Widgets must be gone before the QApplication is.
    FMainForm.reset();
    Application = nullptr;
}

void TApplication::CreateForm(std::unique_ptr<QWidget> Form) {
    FMainForm = std::move(Form);
}

int TApplication::Run() {
    int Result = 0;
    if (FMainForm) {
        FMainForm->show();
        Result = QApplication::exec();
    }
    // A second Run without a new CreateForm returns 0 at once.
    FMainForm.reset();
    return Result;
}
