/*
 * Opens a web address through Qt's desktop services after a strict parse.
 */
#include "Shell.h"

#include "Exception.h"

#include <QDesktopServices>
#include <QUrl>

void OpenWebAddress(const std::string& Address) {
    const QUrl Url(QString::fromStdString(Address), QUrl::StrictMode);
    // A malformed address throws before the desktop is asked.
    if (!Url.isValid() || !QDesktopServices::openUrl(Url)) {
        throw Exception("Cannot open \"" + Address + "\"");
    }
}
