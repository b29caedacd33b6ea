#pragma once

#include "SqliteDatabase.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The name database of the run: opened when the main window is made, freed
// when it is destroyed, and empty when it could not be opened.
extern std::unique_ptr<TSqliteDatabase> Database;

// The program's only window: pick a category, draw a name, show it.
class TFormMain : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate, which opens the database (and
    // says so in a message box, before the window shows, when it cannot).
    explicit TFormMain(QWidget* Parent = nullptr);
    // Runs FormDestroy, which frees the database.
    ~TFormMain() override;

    TFormMain(const TFormMain&) = delete;
    TFormMain& operator=(const TFormMain&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormDestroy();
    void ButtonGenerateClick();
    void ButtonCloseClick();
    void LabelLinkClick();

    void SetDogLabelCaption(const std::string& Caption);

    QLabel* DogLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* DogCategory = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* ButtonGenerate = nullptr;
    QPushButton* ButtonClose = nullptr;
    QLabel* LabelLink = nullptr;
};
