#pragma once

#include <QObject>
#include <functional>

// Passes each typed character of a text field through a key filter of
// Miscellaneous (FilterDigitKey, FilterHexKey) and drops the ones it refuses,
// Enter included. Keys that type nothing (arrows, Delete) and shortcuts with
// Ctrl (copy, paste, undo) are left to the field.
class FieldKeyFilter : public QObject
{
    Q_OBJECT

public:
    using Filter = int (*)(int key);

    // With onEnter, Enter runs it instead of being dropped.
    FieldKeyFilter(Filter filter, QObject *parent, std::function<void()> onEnter = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Filter m_filter;
    std::function<void()> m_onEnter;
};
