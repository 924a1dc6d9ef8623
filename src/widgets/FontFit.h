#pragma once

#include <QFont>
#include <QWidget>
#include <algorithm>

// Layouts in twips were made for narrower fonts than a Linux desktop has. A
// caption that does not fit its control gets a narrower font rather than being
// cut off: a condensed face where the family has one, then smaller sizes down
// to a floor.
namespace FontFit {
inline constexpr double PointSizeStep = 0.25;

// Gives all the widgets one font, the largest up to `font` with which every
// widget's size hint fits within the available width in pixels.
template<typename Widgets>
void fit(const Widgets &widgets, QFont font, int availablePixels, double minimumPointSize = 6.0)
{
    const auto applyAndFits = [&] {
        for (QWidget *widget : widgets)
            widget->setFont(font);
        return std::all_of(std::begin(widgets), std::end(widgets),
                           [&](const QWidget *widget) { return widget->sizeHint().width() <= availablePixels; });
    };
    if (applyAndFits())
        return;
    font.setStretch(QFont::Condensed);
    while (!applyAndFits() && font.pointSizeF() - PointSizeStep >= minimumPointSize)
        font.setPointSizeF(font.pointSizeF() - PointSizeStep);
}

// One widget: wider, up to the widest it may grow to, where its caption needs
// it, and a narrower font only when that is still not enough.
inline void fitWidth(QWidget &widget, int widestPixels, double minimumPointSize = 6.0)
{
    widget.resize(std::clamp(widget.sizeHint().width(), widget.width(), std::max(widget.width(), widestPixels)),
                  widget.height());
    fit(std::initializer_list<QWidget *>{&widget}, widget.font(), widget.width(), minimumPointSize);
}
} // namespace FontFit
