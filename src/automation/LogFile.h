#pragma once

#include "common/SafeFiles.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The file a log writes, in a work folder that others may share. Each start
// creates a new file and never follows a link or opens a FIFO planted at the
// name: a name taken by anything but a file this log made in this run gets the
// next free name (..._2_log.txt). Lines are appended only while the name still
// leads to that file; when it leads to nothing (the folder was re-created) the
// file is made again and starts with its header.
class LogFile
{
public:
    // Starts a file named `name` in `folder`, with `header` as its first
    // line, or appends the header to the file of that name that this log made
    // before (a start within the same second). False with why not.
    bool start(const QString &folder, const QString &name, const QByteArray &header, QString &error);
    QString path() const { return m_path; }
    // The name asked for at the start when it was taken and another was used.
    QString takenName() const { return m_takenName; }

    // Appends one line whole or not at all (a part that got through is cut
    // off again). False with why not.
    bool append(const QByteArray &line, QString &error);
    // Whether the last append had to make the file again.
    bool remade() const { return m_remade; }

private:
    // Writes data to the open descriptor, which it closes.
    static QString appendTo(int fd, const QByteArray &data);

    QString m_path;
    QString m_takenName;
    QByteArray m_header;
    SafeFiles::Identity m_identity;
    bool m_remade = false;
    QHash<QString, SafeFiles::Identity> m_made; // every file made in this run, by path
};
