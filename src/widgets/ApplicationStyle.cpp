/*
 * A proxy style that, while its base is Fusion, supplies the toolbar extension icons and the
 * group-box frame from Qt's own resource PNGs. Each picture is read by a QImageReader fixed to
 * PNG; icons are built at each call, the frame once and cached in mutable members. Every other
 * element, and every case where a picture cannot be read, goes to the base style.
 */
#include "widgets/ApplicationStyle.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QStyleOption>
#include <algorithm>
#include <initializer_list>
#include <qdrawutil.h>

namespace {
constexpr QLatin1String Pictures(":/qt-project.org/styles/commonstyle/images/");

// A PNG picture read by Qt's own reader, no plugin asked; null where it cannot be read.
QPixmap readPng(const QString &path)
{
    // Naming the format and turning detection off keeps the reader from trying any other format.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The icon Fusion makes of `prefix`N.png for each size N; null if one is missing.
QIcon iconOfSizes(const QString &prefix, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        const QPixmap picture = readPng(Pictures + prefix + QString::number(size) + QStringLiteral(".png"));
        // All or nothing: one unreadable size gives a null icon, so standardIcon falls back to the
        // base instead of using a partial set.
        if (picture.isNull())
            return {};
        icon.addPixmap(picture);
    }
    return icon;
}
} // namespace

ApplicationStyle::ApplicationStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QString ApplicationStyle::drawingName(const QStyle *style)
{
    // Recurses through proxies stacked on proxies until a style that is not a proxy names itself;
    // a null style gives an empty name.
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        return drawingName(proxy->baseStyle());
    return style ? style->name() : QString();
}

bool ApplicationStyle::overFusion() const
{
    return baseStyle()->name() == QLatin1String("fusion");
}

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                     const QWidget *widget) const
{
    if (overFusion()) {
        QIcon icon;
        if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
            const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
            icon = iconOfSizes(rightToLeft ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-"),
                               {8, 16, 32});
        } else if (standardIcon == SP_ToolBarVerticalExtensionButton) {
            icon = iconOfSizes(QStringLiteral("toolbar-ext-v-"), {5, 10, 20});
        }
        if (!icon.isNull())
            return icon;
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

const QPixmap &ApplicationStyle::groupBoxFrame() const
{
    if (!m_groupBoxFrameRead) {
        m_groupBoxFrame = readPng(Pictures + QStringLiteral("fusion_groupbox.png"));
        // Marked read even when the picture is null, so a missing file is tried once and
        // drawPrimitive then leaves the frame to the base.
        m_groupBoxFrameRead = true;
    }
    return m_groupBoxFrame;
}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_FrameGroupBox && overFusion() && !groupBoxFrame().isNull()) {
        // Fusion's frame starts below the title, or a little below the top
        // of a box with neither title nor check box.
        const int belowTop = 3;
        int top = belowTop;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        // Anything not known to be an untitled, uncheckable QGroupBox gets room for a title: with
        // a font 15 pixels high and a smaller indicator, the frame starts 3 + 15 = 18 pixels down.
        if (!box || box->isCheckable() || !box->title().isEmpty())
            top += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
        // The 6-pixel margins keep the picture's corners unscaled while its edges and middle
        // stretch over the rect.
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), groupBoxFrame());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
