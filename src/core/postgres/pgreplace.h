#pragma once
// Who is in an office on the server, and the replacement of whole areas there in one commit.

#include "pgconnection.h"
#include "store.h"

namespace votrana {

// The name the program's sessions carry on the server ("votrana", pid, start, user, machine),
// read back from the server's list of sessions to tell who has the office open.
QString PgSessionName();
// Gives the session that name and has the server notice a dead peer within some two minutes
// (keepalives), so that a workstation that lost power stops counting as in.
void NameSession(PgConnection &conn);
// The other programs with a named session on the connection's database, one
// DescribeWorkstation line each; this program's own sessions are left out.
QStringList PgOthersIn(PgConnection &conn);

// Replaces the areas' records from from in one transaction of conn: the tables are taken
// alone first (a program that comes in meanwhile waits at them), then refused, with nothing
// changed, while other programs are in (they are returned), else emptied and refilled.
QStringList PgReplaceAreas(const std::shared_ptr<PgConnection> &conn, Store &from,
                           const std::vector<Area> &areas,
                           const std::function<void(qint64 copied)> &progress);

} // namespace votrana
