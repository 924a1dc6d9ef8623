/*
 * Connects the fixture's fakes to the main window and reads its bus journal back for assertions.
 * start() builds a new window on each call, and trace() builds on the filtered transactions().
 */
#include "support/AppFixture.h"

#include <QTest>

Form2Services AppFixture::services(bool engineering)
{
    return Form2Services{link,        messages, files,  clock, settingsFolder.path(), workFolder.path(),
                         engineering, {},       monitor};
}

Form2 &AppFixture::start(bool engineering)
{
    // A second start() replaces the earlier window, which is destroyed once the new one is
    // assigned.
    form = std::make_unique<Form2>(services(engineering));
    form->load();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("main window not exposed");
    return *form;
}

QList<BusRecord> AppFixture::transactions() const
{
    QList<BusRecord> result;
    for (const BusRecord &record : board.journal()) {
        if (record.operation != BusOperation::List && record.operation != BusOperation::Open &&
            record.operation != BusOperation::Close)
            result.append(record);
    }
    return result;
}

QStringList AppFixture::trace() const
{
    QStringList lines;
    for (const BusRecord &record : transactions())
        lines << record.traceLine(0).section(QLatin1Char(' '), 1);
    return lines;
}
