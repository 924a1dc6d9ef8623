/*
 * Creates a whole-seconds period field with a "sec" label in the service column. A key filter lets
 * only digits through and runs onEnter on Enter. milliseconds parses the text, refusal words a
 * rejected entry with the period that stays, and enter applies a valid period to a timer and its
 * stored interval.
 */
#include "automation/PeriodField.h"

#include "automation/TimedService.h"
#include "common/Miscellaneous.h"
#include "common/PeriodicTimer.h"
#include "widgets/FieldKeyFilter.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

PeriodField::PeriodField(const QString &name, const QString &startText, int topTwips, QWidget *screen,
                         std::function<void()> onEnter)
    : QObject(screen)
{
    m_field = new QLineEdit(startText, screen);
    m_field->setObjectName(name);
    m_field->setAlignment(Qt::AlignRight);
    m_field->installEventFilter(new FieldKeyFilter(Miscellaneous::FilterDigitKey, m_field, std::move(onEnter)));
    Twips::place(*m_field, ServiceColumn::LeftTwips, topTwips, 615, 285);
    m_unit = new QLabel(QStringLiteral("sec"), screen);
    Twips::place(*m_unit, ServiceColumn::LeftTwips + 720, topTwips, 375, 255);
}

std::optional<int> PeriodField::milliseconds(int maxMilliseconds) const
{
    // Whole seconds only: "0.0004" would round to a period of 0 and "1e1"
    // means 10 only to a floating-point parser.
    const QString text = m_field->text().trimmed();
    // An empty field or any non-digit gives no period, and the digits go to the conversion with
    // the cap.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return Miscellaneous::SecondsToMilliseconds(text, maxMilliseconds);
}

QString PeriodField::refusal(int maxMilliseconds, int keptMilliseconds) const
{
    return QStringLiteral("%1 is not a period of 0 to %2 whole seconds: the period stays %3 s.")
        .arg(Miscellaneous::Quoted(m_field->text()))
        .arg(maxMilliseconds / 1000)
        .arg(keptMilliseconds / 1000.0);
}

QString PeriodField::enter(QWidget &nextFocus, qint16 &intervalMs, PeriodicTimer &timer) const
{
    // Focus moves on even when the text is refused.
    nextFocus.setFocus();
    const auto period = milliseconds(MaxIntervalMs);
    if (!period)
        return refusal(MaxIntervalMs, intervalMs);
    intervalMs = qint16(*period);
    timer.setInterval(intervalMs);
    return QString();
}
