#pragma once

#include <QString>
#include <optional>

// Where the record of runs lives, as a URL names it: "sqlite:PATH", a file on
// this machine, or "postgresql://user@host[:port]/db[?sslmode=...]", a lab's
// server. A password never stands in the URL: the PostgreSQL client reads it
// from ~/.pgpass or the file PGPASSFILE names.
struct StoreUrl
{
    enum class Kind { Sqlite, Postgresql };

    Kind kind = Kind::Sqlite;
    QString path; // sqlite: the file, absolute
    QString host; // postgresql:
    int port = 5432;
    QString user;
    QString database;
    QString sslMode; // empty: the client's default

    // The URL as the program shows it (it holds no password).
    QString text() const;
    // The URL's store, or nothing with the reason and what to do in error.
    static std::optional<StoreUrl> parse(const QString &url, QString &error);
};
