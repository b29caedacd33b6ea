// The yardstick for start-up: a Qt Widgets program that shows one empty
// window of Quillaby's size and nothing else. With --text the window holds
// one line of text too, which tells apart what any window with text pays
// (the font system starting) from what Quillaby adds.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    const bool WithText = argc > 1 && std::strcmp(argv[argc - 1], "--text") == 0;
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setFixedSize(581, 151);
    if (WithText) {
        new QLabel("Generate Cat Name!", &Window);
    }
    Window.show();
    return QApplication::exec();
}
