#pragma once

#include "server/SqlConnection.h"

namespace tarvik::server {

// Brings the database behind `db` to the schema this server writes, one step per version, under
// the engine's write lock so that servers starting together never apply a step twice. False (and
// `error` set) when a step fails or the database is newer than this server.
bool migrateSchema(SqlConnection& db, const QString& name, QString* error);

// The schema version this server writes on each engine.
int schemaVersion(SqlConnection::Engine engine);

// The tables a database copy moves, in an order that keeps references valid.
const QStringList& copiedTables();

} // namespace tarvik::server
