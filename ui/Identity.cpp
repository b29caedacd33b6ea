#include "Identity.h"

#include "HomePage.h"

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
    QApplication::setWindowIcon(QuillabyIcon());
}
