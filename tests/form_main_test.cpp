/*
 * Drives the real main window with simulated mouse and keyboard input and compares what it shows
 * with fixed texts, sizes and colours. The fixture writes a names database into a temporary
 * folder, makes that folder current and only then creates the window, which opens the file by its
 * relative name. A timer dismisses message boxes while a test is blocked inside one, and records
 * them for later checks. A URL handler stands between the link and the desktop. One application
 * object, made before the first test, serves all of them.
 */
#include "Application.h"
#include "BuildInfo.h"
#include "Categories.h"
#include "FormMain.h"
#include "Identity.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <set>

// Readable failures.
void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

// One message box as the user saw it.
struct TShownMessage {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon;
    int ButtonCount;
    bool WindowVisible; // whether the main window was already showing
};

// Serves modal message boxes from a timer: notes each one and presses OK, so
// that a test never hangs on a box it did not expect.
class TMessageBoxWatcher {
public:
    TMessageBoxWatcher() {
        // A modal box runs its own event loop, and timers keep firing in it. That is how Serve
        // gets to run while the test's own call is still waiting for the box to close.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Serve(); });
        FTimer.start(10);
    }
    std::vector<TShownMessage> Messages;

    std::vector<QString> Texts() const {
        std::vector<QString> Result;
        for (const auto& Message : Messages) {
            Result.push_back(Message.Text);
        }
        return Result;
    }

private:
    // Records a visible box before dismissing it. Dismissing hides the box, so the next tick
    // passes over it and it is counted once.
    void Serve() {
        for (QWidget* Widget : QApplication::topLevelWidgets()) {
            auto* Box = qobject_cast<QMessageBox*>(Widget);
            if (Box == nullptr || !Box->isVisible()) {
                continue;
            }
            bool WindowVisible = false;
            // The window is looked up by object name, not through the fixture, because a box may
            // appear while the window's constructor is still running and the fixture has no
            // pointer to it yet.
            for (QWidget* Other : QApplication::topLevelWidgets()) {
                WindowVisible |= Other->objectName() == "FormMain" && Other->isVisible();
            }
            Messages.push_back({Box->windowTitle(), Box->text(), Box->icon(),
                                static_cast<int>(Box->buttons().size()), WindowVisible});
            if (QAbstractButton* Ok = Box->button(QMessageBox::Ok)) {
                Ok->click();
            } else {
                // A box without an OK button must be closed as well, or the test would wait
                // forever.
                Box->reject();
            }
        }
    }
    QTimer FTimer;
};

// Receives the addresses of the home page's scheme that the desktop is asked
// to open, while it lives. With another method than Catch the desktop
// reports that it cannot open them.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by slot name, which is why Catch has to be a slot. A name that matches
    // no slot makes the call fail, and openUrl then returns false.
    explicit TUrlCatcher(const char* Method = "Catch") {
        QDesktopServices::setUrlHandler(FScheme, this, Method);
    }
    // Qt keeps the registration until told otherwise, so it must not outlive this object.
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(FScheme); }
    std::vector<QUrl> Urls;
public slots:
    void Catch(const QUrl& Url) { Urls.push_back(Url); }

private:
    // Handlers are registered for a scheme, so addresses with another scheme would still go to the
    // desktop.
    const QString FScheme = QUrl(HomePage).scheme();
};

// The two texts differ in the capital letter of their second word, and the tests compare them
// exactly.
const QString GenerateFailure = "Database error. Can not find data in the database.";
const QString OpenFailure = "Database Error. Can not open database.";

class FormMainTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the window goes first, then the current directory is
    // restored, and the folder is removed last.
    TTemporaryFolder Folder;
    std::string NamesFile = Folder.File("quillaby.db3");
    TMessageBoxWatcher Watcher;
    std::unique_ptr<TCurrentDirectory> Here;
    std::unique_ptr<TFormMain> Form;

    // Two names for each category, "<category> 1" and "<category> 2".
    void WriteNames() {
        std::string Sql = "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, cat_color TEXT, name);";
        // Starts at 1 because entry 0 stands for any category and has no rows of its own. Entry
        // 13, for example, gives the names "Small 1" and "Small 2".
        for (std::size_t I = 1; I < Categories.size(); ++I) {
            const std::string Category(Categories[I].ListText);
            Sql += "INSERT INTO cat_name (cat_color, name) VALUES ('" + Category + "', '" +
                   Category + " 1'), ('" + Category + "', '" + Category + " 2');";
        }
        RunSql(NamesFile, Sql);
    }

    // Makes and shows the window in Where, as the program does at start.
    void Start(const std::filesystem::path& Where) {
        // The old window goes first and the new one comes last, because a window opens its
        // database from whatever directory is current when it is constructed.
        Form.reset();
        Here.reset(); // back where the test began before moving on
        Here = std::make_unique<TCurrentDirectory>(Where);
        Form = std::make_unique<TFormMain>();
        Form->show();
        QApplication::setActiveWindow(Form.get());
        // A failed ASSERT returns from this function only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void Start() { Start(Folder.Path()); }

    // Releases the window, and with it the database, before leaving and deleting the folder.
    void TearDown() override {
        Form.reset();
        Here.reset();
    }

    // Looks a child up by type and object name. A missing child is reported by name and null is
    // returned.
    template <class T> T* Find(const char* Name) const {
        T* Child = Form->findChild<T*>(Name);
        EXPECT_NE(Child, nullptr) << Name;
        return Child;
    }
    QLabel* DogLabel() const { return Find<QLabel>("DogLabel"); }
    QComboBox* DogCategory() const { return Find<QComboBox>("DogCategory"); }
    QPushButton* ButtonGenerate() const { return Find<QPushButton>("ButtonGenerate"); }
    QPushButton* ButtonClose() const { return Find<QPushButton>("ButtonClose"); }
    QLabel* LabelLink() const { return Find<QLabel>("LabelLink"); }

    // Index is a position in the list: 0 draws from any category, 1 to 16 from one of them.
    void Generate(int Index) {
        DogCategory()->setCurrentIndex(Index);
        // A message box the press shows is modal: the click returns once
        // the watcher has dismissed it.
        QTest::mouseClick(ButtonGenerate(), Qt::LeftButton);
    }
};

} // namespace

TEST_F(FormMainTest, WindowCaptionSizeAndFrame) {
    WriteNames();
    Start();
    EXPECT_EQ(Form->windowTitle(), QString("Quillaby - ") + HomePage);
    EXPECT_EQ(Form->size(), QSize(581, 151));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(Form->minimumSize(), QSize(581, 151));
    EXPECT_EQ(Form->maximumSize(), QSize(581, 151));
    const Qt::WindowFlags Flags = Form->windowFlags();
    EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
    const QRect Screen = Form->screen()->availableGeometry();
    // The distance is the sum of the horizontal and vertical offsets, so rounding by one pixel in
    // each direction still passes.
    EXPECT_LE((Form->geometry().center() - Screen.center()).manhattanLength(), 2);
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, ControlsSitWhereTheLayoutPutsThem) {
    WriteNames();
    Start();
    struct TPlace {
        const char* Name;
        const char* Parent;
        QRect Geometry;
        QString Caption;
    };
    // Positions are relative to the parent. DogCategory at (16, 28) in GroupBox2, itself at (16,
    // 16), lies at (32, 44) in the window.
    const TPlace Places[] = {
        {"GroupBox1", "FormMain", {280, 16, 289, 65}, "Your Cat Name is:"},
        {"GroupBox2", "FormMain", {16, 16, 241, 65}, "My Cat is:"},
        {"DogCategory", "GroupBox2", {16, 28, 161, 21}, {}},
        {"ButtonGenerate", "FormMain", {16, 96, 145, 33}, "Generate Cat Name!"},
        {"ButtonClose", "FormMain", {440, 96, 129, 33}, "Close"},
    };
    for (const TPlace& Place : Places) {
        auto* Widget = Find<QWidget>(Place.Name);
        EXPECT_EQ(Widget->parentWidget()->objectName(), Place.Parent) << Place.Name;
        EXPECT_EQ(Widget->geometry(), Place.Geometry) << Place.Name;
        // Only group boxes and buttons have a caption to compare, so the list's entry leaves it
        // empty.
        if (auto* Box = qobject_cast<QGroupBox*>(Widget)) {
            EXPECT_EQ(Box->title(), Place.Caption);
        } else if (auto* Button = qobject_cast<QPushButton*>(Widget)) {
            EXPECT_EQ(Button->text(), Place.Caption);
        }
    }
    EXPECT_EQ(DogLabel()->parentWidget()->objectName(), "GroupBox1");
    EXPECT_EQ(DogLabel()->pos(), QPoint(16, 21));
    EXPECT_EQ(DogLabel()->text(), "");
    EXPECT_EQ(LabelLink()->pos(), QPoint(224, 104));
    // The link's size depends on the font in use, so it is compared with the label's own hint
    // instead of fixed numbers.
    EXPECT_EQ(LabelLink()->size(), LabelLink()->sizeHint());
    EXPECT_EQ(LabelLink()->text(), HomePage);
    EXPECT_EQ(LabelLink()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FormMainTest, FontsAndColours) {
    WriteNames();
    Start();
    // QFont reports the family that was asked for, even where another face is substituted when
    // drawing.
    EXPECT_EQ(Form->font().family(), "MS Sans Serif");
    EXPECT_EQ(Form->font().pixelSize(), 11);
    EXPECT_EQ(ButtonGenerate()->font().pixelSize(), 11);

    const QFont Link = LabelLink()->font();
    EXPECT_EQ(Link.family(), "MS Sans Serif");
    EXPECT_EQ(Link.pixelSize(), 13);
    EXPECT_TRUE(Link.underline());
    EXPECT_EQ(LabelLink()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    const QFont Name = DogLabel()->font();
    EXPECT_EQ(Name.family(), "Arial Black");
    EXPECT_EQ(Name.pixelSize(), 20);
    EXPECT_FALSE(Name.italic());
    EXPECT_EQ(DogLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A face that is really there draws the text, heavy where it stands in.
    EXPECT_TRUE(QFontInfo(Name).bold() || QFontInfo(Name).family() == "Arial Black");
}

TEST_F(FormMainTest, ListHoldsTheCategoriesWithAnySelected) {
    WriteNames();
    Start();
    // The entry for any category plus 16 real ones.
    ASSERT_EQ(DogCategory()->count(), 17);
    for (int I = 0; I < 17; ++I) {
        EXPECT_EQ(DogCategory()->itemText(I).toStdString(),
                  Categories[static_cast<std::size_t>(I)].ListText);
    }
    EXPECT_EQ(DogCategory()->currentIndex(), 0);
    EXPECT_FALSE(DogCategory()->isEditable());
    EXPECT_EQ(DogCategory()->view()->sizeHintForRow(0), 13);
}

TEST_F(FormMainTest, VersionAndIcon) {
    // The main function below sets only the title, so the version and icon are applied here,
    // before the window is made.
    SetApplicationIdentity();
    EXPECT_EQ(QApplication::applicationVersion(), "1.2.0.7");
    WriteNames();
    Start();
    for (const QIcon& Icon : {QApplication::windowIcon(), Form->windowIcon()}) {
        EXPECT_EQ(Icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    }
}

TEST_F(FormMainTest, EachCategoryDrawsFromItsOwnRows) {
    WriteNames();
    Start();
    // Equality with the full set proves both that each name can come up and that no other
    // category's name does. If the two are equally likely, 20 draws miss one of them with a chance
    // of 2 in 2^20, or 1 in 524,288; over 16 categories that is about 1 in 32,768.
    for (int Index = 1; Index < 17; ++Index) {
        const QString Category = DogCategory()->itemText(Index);
        std::set<QString> Seen;
        for (int Draw = 0; Draw < 20; ++Draw) {
            Generate(Index);
            Seen.insert(DogLabel()->text());
        }
        EXPECT_EQ(Seen, (std::set<QString>{Category + " 1", Category + " 2"}))
            << Category.toStdString();
    }
    Generate(0);
    EXPECT_TRUE(DogLabel()->text().endsWith(" 1") || DogLabel()->text().endsWith(" 2"));
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, MissingFileIsCreatedEmptyAndEveryGenerateFails) {
    // No names are written first. Opening creates the file without complaint, and the missing
    // table shows only when a name is drawn.
    Start();
    EXPECT_TRUE(Watcher.Messages.empty());
    EXPECT_TRUE(std::filesystem::exists(NamesFile));
    // Covers a draw from any category and a draw from a single one.
    Generate(0);
    Generate(15);
    EXPECT_EQ(Watcher.Texts(), (std::vector<QString>{GenerateFailure, GenerateFailure}));
    EXPECT_EQ(DogLabel()->text(), "");
}

TEST_F(FormMainTest, UnopenableDatabaseIsReportedBeforeTheWindowShows) {
    // Two ways a file cannot be opened at all: a directory in its place, and
    // a current directory that has been removed.
    for (const bool RemovedFolder : {false, true}) {
        Watcher.Messages.clear();
        Form.reset();
        Here.reset();
        const std::filesystem::path Where = Folder.Path() / (RemovedFolder ? "gone" : "dir");
        std::filesystem::create_directories(Where);
        if (RemovedFolder) {
            // The directory is entered first and removed afterwards. The process then stands in a
            // folder that no longer has a path, where no file can be created.
            Here = std::make_unique<TCurrentDirectory>(Where);
            std::filesystem::remove(Where);
        } else {
            // A directory bearing the database's name cannot be opened as a file.
            std::filesystem::create_directory(Where / "quillaby.db3");
            Here = std::make_unique<TCurrentDirectory>(Where);
        }
        // The constructor itself shows the box and returns once the watcher has dismissed it.
        Form = std::make_unique<TFormMain>();
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ(Watcher.Messages.size(), 1u);
        const TShownMessage& Shown = Watcher.Messages[0];
        EXPECT_EQ(Shown.Text, OpenFailure);
        EXPECT_EQ(Shown.Title, "Quillaby");
        EXPECT_EQ(Shown.Icon, QMessageBox::NoIcon);
        EXPECT_EQ(Shown.ButtonCount, 1);
        EXPECT_FALSE(Shown.WindowVisible);
        EXPECT_EQ(Database, nullptr);

        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        EXPECT_EQ(DogCategory()->currentIndex(), 0);
        EXPECT_EQ(DogLabel()->text(), "");
        // With no database open, drawing still reports its own error, so the window stays usable
        // after the failed start.
        Generate(3);
        EXPECT_EQ(Watcher.Texts(), (std::vector<QString>{OpenFailure, GenerateFailure}));
        Form.reset();
        Here.reset();
    }
}

TEST_F(FormMainTest, CategoryWithoutRowsLeavesTheName) {
    WriteNames();
    RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Stray'");
    Start();
    Generate(3);
    const QString Drawn = DogLabel()->text();
    // Entry 14 is Stray, whose rows were deleted. Finding no row is not an error: no box appears
    // and the earlier name stays.
    Generate(14);
    EXPECT_EQ(DogLabel()->text(), Drawn);
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, NullOrEmptyNameClearsTheLabel) {
    for (const std::string Value : {"''", "NULL"}) {
        // The window must let go of the file before it is deleted, and the file must go before
        // WriteNames creates the table again.
        Form.reset();
        std::filesystem::remove(NamesFile);
        WriteNames();
        RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Small';"
                          "INSERT INTO cat_name (cat_color, name) VALUES ('Small', " +
                              Value + ")");
        Start();
        // Puts a name on the label first, since a label that was empty all along would not show
        // that the next draw clears it.
        Generate(3);
        ASSERT_FALSE(DogLabel()->text().isEmpty());
        // Entry 13 is Small. Its row exists but holds no text, so the label is cleared, unlike a
        // category without rows, which leaves it alone.
        Generate(13);
        EXPECT_EQ(DogLabel()->text(), "") << Value;
    }
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, NameIsShownAsItsTextUnchanged) {
    WriteNames();
    RunSql(NamesFile, "DELETE FROM cat_name WHERE cat_color = 'Persian';"
                      "INSERT INTO cat_name (cat_color, name) VALUES ('Persian', "
                      "'<b>Shir\xC3\xAEn</b> & Co')");
    Start();
    // Entry 11 is Persian. Its name contains tags and an ampersand that a label could take for
    // formatting or a shortcut key, and a two-byte UTF-8 letter that must arrive as one character.
    Generate(11);
    EXPECT_EQ(DogLabel()->text(), QString::fromUtf8("<b>Shir\xC3\xAEn</b> & Co"));
    EXPECT_EQ(DogLabel()->textFormat(), Qt::PlainText);
}

TEST_F(FormMainTest, FailedGenerateKeepsTheName) {
    WriteNames();
    Start();
    Generate(3);
    const QString Drawn = DogLabel()->text();
    // Done through another connection while the window's is open. It can succeed only if the
    // earlier draw left no read pending on the file.
    RunSql(NamesFile, "DROP TABLE cat_name");
    Generate(3);
    EXPECT_EQ(Watcher.Texts(), std::vector<QString>{GenerateFailure});
    EXPECT_EQ(Watcher.Messages[0].Title, "Quillaby");
    EXPECT_TRUE(Watcher.Messages[0].WindowVisible);
    EXPECT_EQ(DogLabel()->text(), Drawn);
}

TEST_F(FormMainTest, LockedDatabaseFailsAtOnce) {
    WriteNames();
    Start();
    sqlite3* Holder = nullptr;
    sqlite3_open(NamesFile.c_str(), &Holder);
    // From here the window's connection can neither read nor write until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(Holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer Clock;
    Clock.start();
    // The time limit below shows that the window does not wait for the lock to clear before it
    // reports the failure.
    Generate(3);
    const qint64 Elapsed = Clock.elapsed();
    sqlite3_exec(Holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(Holder);
    EXPECT_EQ(Watcher.Texts(), std::vector<QString>{GenerateFailure});
    // Includes the watcher's turn to find and dismiss the box.
    EXPECT_LT(Elapsed, UnderValgrind() ? 30'000 : 1'000);
    EXPECT_EQ(DogLabel()->text(), "");
    // The same window draws again once the lock is gone, so a failed attempt does not spoil its
    // connection.
    Generate(3);
    EXPECT_FALSE(DogLabel()->text().isEmpty());
}

TEST_F(FormMainTest, LongNameIsCutAtTheBoxEdge) {
    WriteNames();
    const std::string Long = "Sir Reginald Fluffington-Whiskerton the Magnificent";
    // Changes both rows of the category, so whichever is drawn is the long one.
    RunSql(NamesFile, "UPDATE cat_name SET name = '" + Long + "' WHERE cat_color = 'Long Hair'");
    Start();
    auto* Box = Find<QGroupBox>("GroupBox1");
    Generate(3);
    const int ShortHeight = DogLabel()->height();
    Generate(8);
    EXPECT_EQ(DogLabel()->text().toStdString(), Long);
    // The label grows past the right edge of its box, and Qt clips a child to its parent's area,
    // which cuts the text there.
    EXPECT_GT(DogLabel()->geometry().right(), Box->width());
    EXPECT_EQ(DogLabel()->height(), ShortHeight); // one line
    EXPECT_EQ(Box->size(), QSize(289, 65));
    EXPECT_EQ(DogLabel()->parentWidget(), Box);
}

TEST_F(FormMainTest, TabMovesThroughListAndButtonsOnly) {
    WriteNames();
    Start();
    EXPECT_EQ(QApplication::focusWidget(), DogCategory());
    // The third Tab returns to the list, which closes the cycle and shows that the link takes no
    // part in it.
    const QWidget* Expected[] = {ButtonGenerate(), ButtonClose(), DogCategory()};
    for (const QWidget* Next : Expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next);
    }
    EXPECT_EQ(Find<QGroupBox>("GroupBox1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Find<QGroupBox>("GroupBox2")->focusPolicy(), Qt::NoFocus);
}

TEST_F(FormMainTest, EnterAndSpacePressOnlyTheFocusedButton) {
    WriteNames();
    Start();
    // A default button would react to Enter from elsewhere in the window.
    EXPECT_FALSE(ButtonGenerate()->isDefault());
    EXPECT_FALSE(ButtonClose()->isDefault());
    // On the list, Enter draws nothing and closes nothing.
    QTest::keyClick(DogCategory(), Qt::Key_Return);
    QTest::keyClick(DogCategory(), Qt::Key_Enter);
    EXPECT_EQ(DogLabel()->text(), "");
    EXPECT_TRUE(Form->isVisible());

    ButtonGenerate()->setFocus();
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Emptied before each key, so that text found afterwards comes from that key alone.
        DogLabel()->clear();
        QTest::keyClick(ButtonGenerate(), Key);
        EXPECT_FALSE(DogLabel()->text().isEmpty()) << Key;
    }
    // Escape is tried on the window itself and on a focused button; neither may close it.
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    QTest::keyClick(ButtonGenerate(), Qt::Key_Escape);
    EXPECT_TRUE(Form->isVisible());

    ButtonClose()->setFocus();
    QTest::keyClick(ButtonClose(), Qt::Key_Return);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, LinkOpensExactlyTheHomePage) {
    WriteNames();
    Start();
    // Created after the window and destroyed before the fixture's members, so the handler is in
    // place for the click only within this test.
    TUrlCatcher Catcher;
    QTest::mouseClick(LabelLink(), Qt::LeftButton);
    ASSERT_EQ(Catcher.Urls.size(), 1u);
    EXPECT_EQ(Catcher.Urls[0].toString(), HomePage);
    EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(FormMainTest, DoubleClickOnTheLinkOpensItOnce) {
    WriteNames();
    Start();
    TUrlCatcher Catcher;
    // What a double-click delivers: a click, then a press that comes with a
    // double-click event, then a release.
    QTest::mouseClick(LabelLink(), Qt::LeftButton);
    QTest::mouseDClick(LabelLink(), Qt::LeftButton);
    QTest::mouseRelease(LabelLink(), Qt::LeftButton);
    EXPECT_EQ(Catcher.Urls.size(), 1u);
    // A separate click afterwards opens the page again, so only the second half of a double-click
    // is ignored.
    QTest::mouseClick(LabelLink(), Qt::LeftButton);
    EXPECT_EQ(Catcher.Urls.size(), 2u);
}

TEST_F(FormMainTest, LinkThatCannotOpenSaysSo) {
    WriteNames();
    Start();
    // No slot has this name, so the desktop service reports failure and the window answers with a
    // box.
    TUrlCatcher Catcher("NoSuchMethod");
    QTest::mouseClick(LabelLink(), Qt::LeftButton);
    EXPECT_EQ(Watcher.Texts(), std::vector<QString>{"Link Error"});
}

TEST_F(FormMainTest, DestroyingTheWindowFreesTheDatabase) {
    WriteNames();
    Start();
    // These two checks come first, since finding the database gone later proves nothing unless it
    // was there before.
    ASSERT_NE(Database, nullptr);
    ASSERT_TRUE(IsOpenHere(NamesFile));
    Form.reset();
    EXPECT_EQ(Database, nullptr);
    EXPECT_FALSE(IsOpenHere(NamesFile));
}

TEST_F(FormMainTest, ClosingEndsTheRunAndFreesTheDatabase) {
    WriteNames();
    Here = std::make_unique<TCurrentDirectory>(Folder.Path());
    // By the Close button, and by the window's close box.
    for (const bool ByButton : {true, false}) {
        auto Created = std::make_unique<TFormMain>();
        // The application takes the window over below. This pointer stays usable until Run
        // destroys the window.
        TFormMain* Window = Created.get();
        ASSERT_NE(Database, nullptr);
        Application->CreateForm(std::move(Created));
        // The timer can fire only inside the event loop, so the close request arrives after Run
        // has started.
        QTimer::singleShot(50, [Window, ByButton] {
            if (ByButton) {
                QTest::mouseClick(Window->findChild<QPushButton*>("ButtonClose"), Qt::LeftButton);
            } else {
                Window->close();
            }
        });
        // Run destroys the window after the loop ends, and the window frees the database. The
        // second pass also shows that Run can be used again with a new window.
        EXPECT_EQ(Application->Run(), 0);
        EXPECT_EQ(Database, nullptr) << ByButton;
    }
}

TEST(HighDensity, WindowScalesInProportion) {
    // Qt reads the factor when the application object is created, before this test begins, so it
    // has to come from the environment.
    const QByteArray Factor = qgetenv("QT_SCALE_FACTOR");
    if (Factor != "2") {
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    }
    TTemporaryFolder Folder;
    TCurrentDirectory Here(Folder.Path());
    TFormMain Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    EXPECT_EQ(Form.devicePixelRatio(), 2.0);
    EXPECT_EQ(Form.size(), QSize(581, 151));
    // Widget sizes stay in logical units, while the grabbed picture is in device pixels: 581 x 2 =
    // 1162 and 151 x 2 = 302.
    EXPECT_EQ(Form.grab().size(), QSize(1162, 302));
    auto* Label = Form.findChild<QLabel*>("LabelLink");
    EXPECT_EQ(Label->font().pixelSize(), 13);
    EXPECT_EQ(Form.findChild<QPushButton*>("ButtonClose")->geometry(), QRect(440, 96, 129, 33));
}

namespace {
// The application object lives for the whole run, as in the program.
class TApplicationEnvironment : public ::testing::Environment {
public:
    // The count is kept by reference because QApplication refers to it for its whole life. It is
    // main's own variable, which outlives the tests.
    TApplicationEnvironment(int& Count, char** Arguments) : FCount(Count), FArguments(Arguments) {}
    void SetUp() override {
        FApplication = std::make_unique<TApplication>(FCount, FArguments);
        FApplication->SetTitle("Quillaby");
    }
    // Destroys the application after the last test but before main returns.
    void TearDown() override { FApplication.reset(); }

private:
    int& FCount;
    char** FArguments;
    std::unique_ptr<TApplication> FApplication;
};
} // namespace

// The test framework removes its own options from the command line first, and Qt sees what is left
// when SetUp runs. The framework also takes ownership of the environment, so it is not deleted
// here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}

#include "form_main_test.moc"
