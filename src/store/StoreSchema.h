#pragma once

#include "store/StoreUrl.h"

#include <QSqlDatabase>
#include <QString>

// The store's tables, made and versioned by the program: a table of the
// schema's versions, runs, samples, writes and events. A store of a newer
// schema than the program knows is refused and left as it is.
namespace StoreSchema {
inline constexpr int Version = 1;

// Makes the tables of an empty store, or checks those of one that has them;
// false with the reason in error.
bool prepare(QSqlDatabase &database, StoreUrl::Kind kind, QString &error);
} // namespace StoreSchema
