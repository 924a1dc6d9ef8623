#include "support/SysfsTree.h"

#include <QDir>
#include <QFile>

SysfsTree::SysfsTree()
{
    QDir root(m_dir.path());
    for (const char *folder :
         {"devices", "bus/usb", "bus/pci", "bus/hid", "bus/platform", "bus/i2c/devices", "class/i2c-adapter"})
        root.mkpath(QLatin1String(folder));
}

void SysfsTree::addBus(int number, const QString &parent, const QString &name, const QStringList &subsystems)
{
    const QString bus = QStringLiteral("i2c-%1").arg(number);
    const QString folder = root() + QStringLiteral("/devices/") + parent + QLatin1Char('/') + bus;
    QDir().mkpath(folder);
    QFile nameFile(folder + QStringLiteral("/name"));
    if (nameFile.open(QIODevice::WriteOnly))
        nameFile.write(name.toUtf8() + '\n');
    QFile::link(folder, root() + QStringLiteral("/bus/i2c/devices/") + bus);
    QFile::link(folder, root() + QStringLiteral("/class/i2c-adapter/") + bus);
    for (const QString &entry : subsystems) {
        const QString device = root() + QStringLiteral("/devices/") + entry.section(QLatin1Char('='), 0, 0);
        QFile::link(root() + QStringLiteral("/bus/") + entry.section(QLatin1Char('='), 1),
                    device + QStringLiteral("/subsystem"));
    }
}
