#pragma once

#include "server/SqlConnection.h"

namespace tarvik::server {

// A connection to a SQLite file in WAL mode, created when missing; nothing (and `error` set) when
// it cannot be opened.
std::unique_ptr<SqlConnection> openSqliteConnection(const QString& path, QString* error);

// A connection to PostgreSQL from a libpq URL (postgresql://user@host/db?host=/socket/folder).
std::unique_ptr<SqlConnection> openPostgresConnection(const QString& url, QString* error);

} // namespace tarvik::server
