/*
 * Shows text literally in a box parented to the active window.
 */
#include "Dialogs.h"

#include "Application.h"

#include <QMessageBox>

void ShowMessage(const std::string& Text) {
    // Without an application object the caption is empty.
    const std::string Title = Application ? Application->Title() : std::string();
    QMessageBox Box(QMessageBox::NoIcon, QString::fromStdString(Title),
                    QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    // Keeps Qt from reading markup in Text as rich text.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}
