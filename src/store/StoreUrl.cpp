#include "store/StoreUrl.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The sslmode values accepted; the comparison is exact, so "Require" is refused.
const QStringList SslModes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                           QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
// The accepted forms, quoted in the messages that refuse a URL.
const QString Forms = QStringLiteral("sqlite:PATH or postgresql://USER@HOST[:PORT]/DATABASE[?sslmode=MODE]");

// Sets the reason and returns nothing, so each refusal is one return.
std::optional<StoreUrl> refused(QString &error, const QString &why)
{
    error = why;
    return std::nullopt;
}
} // namespace

QString StoreUrl::text() const
{
    if (kind == Kind::Sqlite)
        return QStringLiteral("sqlite:") + path;
    QString url = QStringLiteral("postgresql://%1@%2").arg(user, host);
    if (port != 5432)
        url += QStringLiteral(":%1").arg(port);
    url += QLatin1Char('/') + database;
    if (!sslMode.isEmpty())
        url += QStringLiteral("?sslmode=") + sslMode;
    return url;
}

std::optional<StoreUrl> StoreUrl::parse(const QString &text, QString &error)
{
    StoreUrl store;
    if (text.startsWith(QLatin1String("sqlite:"))) {
        // "sqlite:" is 7 characters, so "sqlite:runs.db" leaves "runs.db".
        const QString path = text.mid(7);
        if (path.isEmpty())
            return refused(error, QStringLiteral("the store sqlite: names no file; use sqlite:PATH"));
        // A relative name is resolved against the current directory now, so the store names the
        // same file wherever the program later runs.
        store.path = QFileInfo(path).absoluteFilePath();
        return store;
    }
    if (!text.startsWith(QLatin1String("postgresql://")) && !text.startsWith(QLatin1String("postgres://"))) {
        // The text is not echoed: it may hold a password.
        return refused(error, QStringLiteral("the store is not a URL that is known; use %1").arg(Forms));
    }
    const QUrl url(text, QUrl::StrictMode);
    // Refused before anything else, and never repeated in a message.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':'))) {
        return refused(error, QStringLiteral("the store's URL holds a password, which would show in the process "
                                             "list and the shell's history: leave it out, and put it in ~/.pgpass "
                                             "(or the file PGPASSFILE names), where the PostgreSQL client reads it"));
    }
    // url.isValid() is checked after the password test, so an invalid URL holding a password still
    // gets the password message.
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty())
        return refused(error, QStringLiteral("the store's URL needs a user and a host: %1").arg(Forms));
    store.kind = Kind::Postgresql;
    store.host = url.host();
    store.user = url.userName();
    store.port = url.port(5432);
    // The path "/runs" gives "runs"; "/" gives an empty name and "/a/b" one with a slash, and both
    // are refused below.
    store.database = url.path().mid(1);
    if (store.database.isEmpty() || store.database.contains(QLatin1Char('/')))
        return refused(error, QStringLiteral("the store's URL names no database: %1").arg(Forms));
    const QUrlQuery query(url);
    // Every query item is checked; when sslmode is given more than once, each value must be valid
    // and the last one is kept.
    for (const auto &[key, value] : query.queryItems()) {
        if (key != QLatin1String("sslmode"))
            return refused(error, QStringLiteral("the store's URL takes sslmode alone, not '%1'").arg(key));
        if (!SslModes.contains(value)) {
            return refused(
                error, QStringLiteral("sslmode takes %1, not '%2'").arg(SslModes.join(QStringLiteral(", ")), value));
        }
        store.sslMode = value;
    }
    return store;
}
