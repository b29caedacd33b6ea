#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// Where Family is not installed, stands in the first of Candidates that is,
// else the system's own face.
void Substitute(const QStringList& Installed, const QString& Family,
                const QStringList& Candidates) {
    if (Installed.contains(Family, Qt::CaseInsensitive)) {
        return;
    }
    for (const QString& Candidate : Candidates) {
        if (Installed.contains(Candidate, Qt::CaseInsensitive)) {
            QFont::insertSubstitution(Family, Candidate);
            return;
        }
    }
    QFont::insertSubstitution(Family,
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

} // namespace

void RegisterFontSubstitutes() {
    const QStringList Installed = QFontDatabase::families();
    Substitute(Installed, "MS Sans Serif",
               {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans",
                "FreeSans"});
    // Families whose regular face is already black come first; otherwise
    // the window asks for the black weight of a sans that has a bold face.
    Substitute(Installed, "Arial Black",
               {"Arimo Black", "Noto Sans Black", "Roboto Black", "DejaVu Sans", "Liberation Sans",
                "Noto Sans", "FreeSans"});
}
