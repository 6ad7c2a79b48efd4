#pragma once
// The statements that bring a database of an older schema version to the current one, shared by
// the start-up upgrade and the restore, which upgrades a restored copy before it replaces anything.
#include <QList>
#include <QString>
#include <QStringList>

namespace vd::schema {

// One list of statements per version step after `fromVersion`, oldest first; each statement
// is sent as it stands.
QList<QStringList> upgradeStepsAfter(const QString& fromVersion);

// A failure of this statement is no failure of the upgrade (a column already there).
bool upgradeFailureIgnored(const QString& statement);

}  // namespace vd::schema
