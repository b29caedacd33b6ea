#include "Dialogs.h"

#include "Application.h"

#include <QAbstractButton>
#include <QMessageBox>

void ShowMessage(const std::string& Text) {
    const std::string Title = Application ? Application->Title() : std::string();
    QMessageBox Box(QMessageBox::NoIcon, QString::fromStdString(Title),
                    QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.setTextFormat(Qt::PlainText);
    // Some styles put a picture on OK; the box shows text and nothing else.
    Box.button(QMessageBox::Ok)->setIcon(QIcon());
    Box.exec();
}
