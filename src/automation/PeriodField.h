#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PeriodicTimer;
class QLabel;
class QLineEdit;
class QWidget;

// A period typed in whole seconds: a right-aligned field in the service column
// that takes digits only, with its "sec" label beside it.
class PeriodField : public QObject
{
    Q_OBJECT

public:
    // The longest period a 16-bit millisecond count holds.
    static constexpr int MaxIntervalMs = 32767;

    PeriodField(const QString &name, const QString &startText, int topTwips, QWidget *screen,
                std::function<void()> onEnter);

    QLineEdit &field() const { return *m_field; }
    // The field's seconds as milliseconds, or nothing when the field is empty,
    // not a whole number of seconds or above the limit.
    std::optional<int> milliseconds(int maxMilliseconds) const;
    // What the status bar says when the field holds no usable period.
    QString refusal(int maxMilliseconds, int keptMilliseconds) const;
    // Enter: the focus moves on, and a usable period becomes the service's
    // period and its timer's. Gives the refusal, or an empty text.
    QString enter(QWidget &nextFocus, qint16 &intervalMs, PeriodicTimer &timer) const;

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_unit = nullptr;
};
