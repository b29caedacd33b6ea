#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// The first of Candidates that is installed, else the system's own face.
QString FirstInstalled(const QStringList& Candidates) {
    const QStringList Installed = QFontDatabase::families();
    for (const QString& Family : Candidates) {
        if (Installed.contains(Family, Qt::CaseInsensitive)) {
            return Family;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void Substitute(const QString& Family, const QStringList& Candidates) {
    if (!QFontDatabase::families().contains(Family, Qt::CaseInsensitive)) {
        QFont::insertSubstitution(Family, FirstInstalled(Candidates));
    }
}

} // namespace

void RegisterFontSubstitutes() {
    Substitute("MS Sans Serif", {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans",
                                 "Noto Sans", "FreeSans"});
    // Families whose regular face is already black come first; otherwise
    // the window asks for the black weight of a sans that has a bold face.
    Substitute("Arial Black", {"Arimo Black", "Noto Sans Black", "Roboto Black", "DejaVu Sans",
                               "Liberation Sans", "Noto Sans", "FreeSans"});
}
