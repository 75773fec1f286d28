#pragma once
// The data environment: the one connection TARVO and the catalogue of named
// commands over it. Each command opens by name with its parameters; its
// recordset (client-side, static) is rs(name), the "rs" + name of the
// windows and layouts. A hierarchical command also keeps its levels:
// hierarchy(name) is the top level, whose chapters are named after the
// child commands.
//
// TARVO's connection string is set to Globales::CadenaConexion before
// every open made through openTARVO().
//
// From the first use of anything here, every connection the process opens
// (platform::db::setConnectionSetup) reads the views of this build: a file
// made by an earlier build has them made again, or, when it cannot be
// written, gets them as the connection's temporary views
// (schema::useProgramViews); when neither can be done the open fails,
// saying why. A file opened writable also gets the program's record of
// remittances in course (schema::useRemittanceRecords) and the change log
// (schema::keepChangeLog).

#include "platform/Variant.h"
#include "platform/db/Hierarchy.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
class Recordset;
} // namespace platform::db

namespace app::DataEnv {

// The connection (closed until opened).
platform::db::Connection& TARVO();
// Closes TARVO when open, sets its string to CadenaConexion and opens it;
// then adds the indexes the file lacks (schema::addMissingIndexes), failures
// ignored. Errors opening reach the caller.
void openTARVO();
// TARVO, opened with openTARVO() first when it is closed. Errors opening
// reach the caller.
platform::db::Connection& openedTARVO();
// Stops the change log's trim (schema::ChangeLogTrim), waiting for its
// batch under way, then closes TARVO when open: as the program leaves its
// database.
void closeTARVO();

enum class CommandKind { Table, Sql, Crosstab, Hierarchy, Parameterised };

struct Command {
    QString name;
    CommandKind kind = CommandKind::Sql;
    // Table name, or Jet SQL text (Sql, Crosstab), or SQLite text
    // (Parameterised).
    QString source;
    QStringList parameterNames;
    bool updatable = false;
    int cacheSize = 100;
    int CommandTimeout = 30;
    // Hierarchy commands: the command tree.
    platform::db::HierarchyCommand tree;
    // The open state: rs (a closed recordset until opened) and, for a
    // hierarchy, its top level.
    std::shared_ptr<platform::db::Recordset> recordset;
    platform::db::HierarchicalResult levels;
};

// Every command of the catalogue, by name.
QStringList commandNames();
// VbError 3265 for a name that is not in the catalogue.
Command& command(const QString& name);

// Opens the command (closing it first when open) with its parameters in
// the catalogue's order. Errors reach the caller.
void Open(const QString& name, const std::vector<platform::Variant>& parameters = {});
// Closes the command's recordset (nothing when closed).
void Close(const QString& name);
// rs + name: the command's recordset object (closed until opened).
platform::db::Recordset& rs(const QString& name);
// The top level of an open hierarchical command (null before opening).
platform::db::HierarchicalResult hierarchy(const QString& name);

// The report-parameter windows replace a hierarchy's inner source (the
// level-2 statement) under the same names; restoreHierarchySource puts the
// catalogue's one back.
void setHierarchySource(const QString& name, const QString& innerJetSql);
// CONS_INF_PAGADORES_CONUSUARIOS_Grouping reads its related user chapter
// (CONS_INF_USUARIOS_PARAPAGADORES) with a statement of its own, the
// catalogue's "SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES", and
// CONS_INF_FACTURASPAGADOR_Grouping its invoice lines ("SELECT * FROM
// CONS_INF_FACTURASPAGADOR_DETALLES"): this sets both statements; VbError 5
// for a hierarchy without such a chapter.
// restoreHierarchySource puts both back.
void setHierarchySources(const QString& name, const QString& innerJetSql, const QString& chapterJetSql);
void restoreHierarchySource(const QString& name);

// Closes every command and TARVO, and puts the catalogue back as built
// (for the end of the program and for tests).
void Reset();

} // namespace app::DataEnv
