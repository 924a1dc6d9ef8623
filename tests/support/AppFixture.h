#pragma once

#include "app/Form2.h"
#include "link/ChipLink.h"
#include "simulated/SimulatedBoard.h"
#include "support/FakeClock.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedFileDialogs.h"

#include <QTemporaryDir>
#include <memory>

// A fresh simulated board with the whole adapter link, a recording message
// service, scripted file dialogs, a fake clock and empty settings and work folders. start() builds,
// loads and shows the main window on it. Give each test its own fixture.
struct AppFixture
{
    AppFixture() = default;
    // A board whose adapter goes by the given name.
    explicit AppFixture(const QString &adapterName)
        : board(SimulatedBoard::DefaultDeviceId, adapterName)
    {
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir workFolder;
    SimulatedBoard board;
    ChipLink link{board};
    RecordingMessages messages;
    ScriptedFileDialogs files;
    FakeClock clock;
    std::unique_ptr<Form2> form;
    // What tells the window of unplugs and replugs; set it before start().
    AdapterMonitor *monitor = nullptr;

    Form2Services services(bool engineering = false);
    Form2 &start(bool engineering = false);

    // A widget of the main window by its object name; fails the test when missing.
    template<typename T>
    T *find(const QString &name) const;
    // The journal without the listing, opening and closing of the adapter.
    QList<BusRecord> transactions() const;
    // The same as bus-trace lines without the time: "I2C_WRITE_BLOCK addr=18 reg=0x01 data=00,80 status=0".
    QStringList trace() const;
};

template<typename T>
T *AppFixture::find(const QString &name) const
{
    T *widget = form ? form->findChild<T *>(name) : nullptr;
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}
