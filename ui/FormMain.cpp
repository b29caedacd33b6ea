#include "FormMain.h"

#include "BuildInfo.h"
#include "Categories.h"
#include "Dialogs.h"
#include "GenerateName.h"
#include "Identity.h"
#include "Shell.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <string_view>

std::unique_ptr<TSqliteDatabase> Database;

namespace {

constexpr QColor BlueText(0, 0, 255);
constexpr QColor RedText(255, 0, 0);

// Fonts are sized in pixels at 96 dots per inch; Qt scales them with the
// rest of the window on denser screens.
QFont PixelFont(const QString& Family, int PixelSize) {
    QFont Font(Family);
    Font.setPixelSize(PixelSize);
    return Font;
}

QString FromBytes(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

void SetTextColour(QWidget* Widget, QColor Colour) {
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(Palette);
}

// Rows of the category list's drop-down, 13 pixels high.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), 13};
    }
};

QGroupBox* MakeGroupBox(QWidget* Parent, const char* Name, const char* Caption, QRect Geometry) {
    auto* Box = new QGroupBox(Caption, Parent);
    Box->setObjectName(Name);
    Box->setGeometry(Geometry);
    return Box;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption, QRect Geometry) {
    auto* Button = new QPushButton(Caption, Parent);
    Button->setObjectName(Name);
    Button->setGeometry(Geometry);
    // Enter presses the button that has the focus, as Space does. Outside
    // a dialog nothing else acts on Enter, so there is no default button.
    Button->setAutoDefault(true);
    return Button;
}

} // namespace

TFormMain::TFormMain(QWidget* Parent) : QWidget(Parent) {
    setObjectName("FormMain");
    setWindowTitle(QString("Quillaby - ") + HomePage);
    setWindowIcon(QuillabyIcon());
#ifdef Q_OS_WIN
    // Windows gives a plain window a close box only with its system menu.
    constexpr Qt::WindowFlags Kind = Qt::Dialog;
#else
    constexpr Qt::WindowFlags Kind = Qt::Window;
#endif
    setWindowFlags(Kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(581, 151);
    setFont(PixelFont("MS Sans Serif", 11));
    QPalette FacePalette = palette();
    FacePalette.setColor(QPalette::Window, FacePalette.color(QPalette::Button));
    setPalette(FacePalette);
    setAutoFillBackground(true);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", "Your Cat Name is:", {280, 16, 289, 65});
    DogLabel = new QLabel(GroupBox1);
    DogLabel->setObjectName("DogLabel");
    DogLabel->setTextFormat(Qt::PlainText);
    DogLabel->setWordWrap(false);
    // Where the face itself is missing, the heaviest weight of the stand-in
    // is nearest; the face's own regular weight is black anyway.
    QFont NameFont = PixelFont("Arial Black", 20);
    NameFont.setWeight(QFont::Black);
    DogLabel->setFont(NameFont);
    SetTextColour(DogLabel, RedText);
    DogLabel->move(16, 21);
    SetDogLabelCaption({});

    GroupBox2 = MakeGroupBox(this, "GroupBox2", "My Cat is:", {16, 16, 241, 65});
    DogCategory = new QComboBox(GroupBox2);
    DogCategory->setObjectName("DogCategory");
    DogCategory->setEditable(false);
    DogCategory->setGeometry(16, 28, 161, 21);
    DogCategory->setItemDelegate(new TFixedHeightDelegate(DogCategory));
    for (const TCategory& Category : Categories) {
        DogCategory->addItem(FromBytes(Category.ListText));
    }
    DogCategory->setCurrentIndex(0);

    ButtonGenerate = MakeButton(this, "ButtonGenerate", "Generate Cat Name!", {16, 96, 145, 33});
    ButtonClose = MakeButton(this, "ButtonClose", "Close", {440, 96, 129, 33});

    LabelLink = new QLabel(HomePage, this);
    LabelLink->setObjectName("LabelLink");
    LabelLink->setTextFormat(Qt::PlainText);
    QFont LinkFont = PixelFont("MS Sans Serif", 13);
    LinkFont.setUnderline(true);
    LabelLink->setFont(LinkFont);
    SetTextColour(LabelLink, BlueText);
    LabelLink->setCursor(Qt::PointingHandCursor);
    LabelLink->move(224, 104);
    LabelLink->adjustSize();
    LabelLink->installEventFilter(this);

    setTabOrder(DogCategory, ButtonGenerate);
    setTabOrder(ButtonGenerate, ButtonClose);
    DogCategory->setFocus();

    connect(ButtonGenerate, &QPushButton::clicked, this, &TFormMain::ButtonGenerateClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);

    // Centres the client area: the frame is not known before the window
    // manager has framed the window, and is a title bar's height at most.
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        Screen->availableGeometry()));
    }

    FormCreate();
}

TFormMain::~TFormMain() {
    FormDestroy();
}

bool TFormMain::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == LabelLink) {
        if (Event->type() == QEvent::MouseButtonDblClick) {
            // The release that ends a double-click is no second click.
            FLinkDoubleClicked = true;
            return true;
        }
        if (Event->type() == QEvent::MouseButtonRelease) {
            const auto* Mouse = static_cast<QMouseEvent*>(Event);
            const bool Clicked = Mouse->button() == Qt::LeftButton && !FLinkDoubleClicked &&
                                 LabelLink->rect().contains(Mouse->position().toPoint());
            FLinkDoubleClicked = false;
            if (Clicked) {
                LabelLinkClick();
            }
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFormMain::FormCreate() {
    try {
        Database = std::make_unique<TSqliteDatabase>("quillaby.db3");
    } catch (...) {
        ShowMessage("Database Error. Can not open database.");
    }
}

void TFormMain::FormDestroy() {
    Database.reset();
}

void TFormMain::ButtonGenerateClick() {
    try {
        if (const auto Name = GenerateName(Database.get(), DogCategory->currentIndex())) {
            SetDogLabelCaption(*Name);
        }
    } catch (...) {
        ShowMessage("Database error. Can not find data in the database.");
    }
}

void TFormMain::ButtonCloseClick() {
    close();
}

void TFormMain::LabelLinkClick() {
    try {
        OpenWebAddress(HomePage);
    } catch (...) {
        ShowMessage("Link Error");
    }
}

void TFormMain::SetDogLabelCaption(const std::string& Caption) {
    // One line, as wide as its text; GroupBox1 cuts off what does not fit.
    DogLabel->setText(FromBytes(Caption));
    DogLabel->adjustSize();
}
