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
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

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

QString FromBytes(const std::string& Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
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
    // Enter presses the button that has the focus, as Space does; being
    // outside a dialog, neither button is ever a default button.
    Button->setAutoDefault(true);
    return Button;
}

} // namespace

TFormMain::TFormMain(QWidget* Parent) : QWidget(Parent) {
    setObjectName("FormMain");
    setWindowTitle(QString("Quillaby - ") + HomePage);
    setWindowIcon(QuillabyIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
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
    DogLabel->setFont(PixelFont("Arial Black", 20));
    // Without the face itself, the heaviest weight of the stand-in is nearest.
    DogLabel->setFont([&] {
        QFont Font = DogLabel->font();
        Font.setWeight(QFont::Black);
        return Font;
    }());
    QPalette LabelPalette = DogLabel->palette();
    LabelPalette.setColor(QPalette::WindowText, RedText);
    DogLabel->setPalette(LabelPalette);
    DogLabel->move(16, 21);
    SetDogLabelCaption({});

    GroupBox2 = MakeGroupBox(this, "GroupBox2", "My Cat is:", {16, 16, 241, 65});
    DogCategory = new QComboBox(GroupBox2);
    DogCategory->setObjectName("DogCategory");
    DogCategory->setEditable(false);
    DogCategory->setGeometry(16, 28, 161, 21);
    DogCategory->setItemDelegate(new TFixedHeightDelegate(DogCategory));
    for (const TCategory& Category : Categories) {
        DogCategory->addItem(QString::fromUtf8(Category.ListText.data(),
                                               static_cast<qsizetype>(Category.ListText.size())));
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
    QPalette LinkPalette = LabelLink->palette();
    LinkPalette.setColor(QPalette::WindowText, BlueText);
    LabelLink->setPalette(LinkPalette);
    LabelLink->setCursor(Qt::PointingHandCursor);
    LabelLink->move(224, 104);
    LabelLink->adjustSize();
    LabelLink->installEventFilter(this);

    setTabOrder(DogCategory, ButtonGenerate);
    setTabOrder(ButtonGenerate, ButtonClose);
    DogCategory->setFocus();

    connect(ButtonGenerate, &QPushButton::clicked, this, &TFormMain::ButtonGenerateClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);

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
    if (Watched == LabelLink && Event->type() == QEvent::MouseButtonRelease) {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() == Qt::LeftButton &&
            LabelLink->rect().contains(Mouse->position().toPoint())) {
            LabelLinkClick();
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
