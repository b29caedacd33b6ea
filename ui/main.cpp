/*
 * Creates the application object, gives it its identity, then makes and runs the form.
 */
#include "Application.h"
#include "FormMain.h"
#include "Identity.h"

int main(int argc, char** argv) {
    TApplication App(argc, argv);
    App.SetTitle("Quillaby");
    SetApplicationIdentity();
    App.CreateForm(std::make_unique<TFormMain>());
    return App.Run();
}
