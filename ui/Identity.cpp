#include "Identity.h"

#include "BuildInfo.h"

#include <QApplication>

QIcon QuillabyIcon() {
    QIcon Icon;
    for (const char* Size : {"16", "32", "48"}) {
        Icon.addFile(QString(":/quillaby/quillaby-%1.png").arg(Size));
    }
    return Icon;
}

void SetApplicationIdentity() {
    QApplication::setApplicationVersion(QuillabyVersion);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QuillabyAppId);
    QApplication::setWindowIcon(QuillabyIcon());
}
