/*
 * Builds the fixed-size About window: a banner, centered text labels, and an image button that
 * closes it. The constructor places each widget from twip coordinates and then calls load(), which
 * fills in the texts and widens the text labels to a common margin. The build date shown is the
 * locale's numeric separator placed between month, day and year, in that order whatever the
 * locale.
 */
#include "app/frmAbout.h"

#include "BuildDate.h"
#include "Version.h"
#include "widgets/Twips.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {
// The window's size in twips; converting to pixels depends on the widget's screen.
constexpr int WidthTwips = 6225;
constexpr int HeightTwips = 4650;
// Gap in twips on each side of the labels that load() stretches across the window: 6225 − 2 × 110
// = 6005 twips wide.
constexpr int LabelMargin = 110;

// The separator of the locale's numeric short date ("/" in the United States,
// "." in Germany); "/" when the short date is not numeric.
QString dateSeparator()
{
    // Letters, digits, spaces and quotes belong to the format itself (quotes mark literal text),
    // so the first other character is taken as the separator: "M/d/yy" gives "/".
    for (QChar c : QLocale().dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    }
    return QStringLiteral("/");
}
} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    // hide() in AboutOK_Click does not close the window, so it does not trigger this deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixelsX(*this, WidthTwips), Twips::toPixelsY(*this, HeightTwips));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Twips::place(*Image2, 1800, 0, 2655, 540);
    // The banner is rendered at the label's size, which is why place() comes first.
    Image2->setPixmap(QIcon(QStringLiteral(":/about/banner.svg")).pixmap(Image2->size()));

    Description = label("Description", 0, 720, 6255, 375, 12);
    RevisionLabel = label("RevisionLabel", 2160, 1200, 1815, 495, 12);

    auto *AboutOK = new QPushButton(this);
    AboutOK->setObjectName(QStringLiteral("AboutOK"));
    AboutOK->setAccessibleName(QStringLiteral("OK"));
    Twips::place(*AboutOK, 2400, 1560, 1280, 1500);
    AboutOK->setFlat(true);
    AboutOK->setStyleSheet(QStringLiteral("QPushButton { background: #FFFFC0; border: none; }"));
    AboutOK->setIcon(QIcon(QStringLiteral(":/about/ok.svg")));
    AboutOK->setIconSize(AboutOK->size());
    connect(AboutOK, &QPushButton::clicked, this, &frmAbout::AboutOK_Click);

    // Placed with zero size and cleared in load().
    badpathlabel = label("badpathlabel", 0, 1680, 0, 0);
    UpdateDate = label("UpdateDate", 120, 3240, 6015, 255);
    Copyright = label("Copyright", 120, 3600, 5895, 375);
    comments = label("comments", 120, 4080, 5895, 495);

    load();
}

QLabel *frmAbout::label(const char *name, int left, int top, int width, int height, int pointSize)
{
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A pointSize of zero or less keeps the label's inherited font.
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    Twips::place(*label, left, top, width, height);
    return label;
}

void frmAbout::load()
{
    WindowPlacement::center(*this);
    badpathlabel->clear();
    Description->setText(QLatin1String(Version::FileDescription));
    RevisionLabel->setText(QStringLiteral("Version ") + QLatin1String(Version::Text));

    // The date of the build, which no copy, install or packaging of the
    // program file changes, and which is always there to read.
    const QDate built(BuildDate::Year, BuildDate::Month, BuildDate::Day);
    // The separator is quoted in the format, so a "." or "-" is kept as literal text: with "." the
    // date reads as month, day and year joined by dots.
    UpdateDate->setText(QStringLiteral("Last Updated ") +
                        built.toString(QStringLiteral("MM'%1'dd'%1'yyyy").arg(dateSeparator())));

    comments->setText(QLatin1String(Version::Comments));
    Copyright->setText(QLatin1String(Version::Copyright));
    setWindowTitle(QStringLiteral("About mz510x"));

    const int spanWidth = WidthTwips - 2 * LabelMargin;
    // Only the vertical position and height of each label are kept: converting them back to twips
    // lets place() reset the left edge and width alike for all five.
    for (QLabel *spanning : {Description, RevisionLabel, UpdateDate, Copyright, comments}) {
        const QRect g = spanning->geometry();
        Twips::place(*spanning, LabelMargin, Twips::fromPixelsY(*this, g.top()), spanWidth,
                     Twips::fromPixelsY(*this, g.height()));
    }
}

void frmAbout::AboutOK_Click()
{
    // A beep before the window goes.
    QApplication::beep();
    hide();
}
