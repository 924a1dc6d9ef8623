#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

// The timed services' controls stand in one column at the right of the
// application screen; a caption may run on to just inside the screen's edge.
namespace ServiceColumn {
inline constexpr int LeftTwips = 11520;
inline constexpr int RightTwips = 13140;
} // namespace ServiceColumn

// A period typed in whole seconds: a right-aligned field that takes digits
// only, with its "sec" label beside it. Enter hands the field to a callback.
class PeriodField : public QObject
{
    Q_OBJECT

public:
    PeriodField(const QString &name, const QString &startText, int topTwips, QWidget *screen,
                std::function<void()> onEnter);

    QLineEdit &field() const { return *m_field; }
    // The field's seconds as milliseconds, or nothing when the field is empty,
    // not a number or above the limit.
    std::optional<int> milliseconds(int maxMilliseconds) const;
    // What the status bar says when the field holds no usable period.
    QString refusal(int maxMilliseconds, int keptMilliseconds) const;

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_unit = nullptr;
};
