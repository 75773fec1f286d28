/*
 * Gives each recordset test its own database, built from kSchema in a temporary folder that lasts
 * as long as the TestDb. Connections are opened on that file through a Jet-style connection
 * string, and every recordset is opened the same way: static, optimistic, source as SQL text.
 * EventRecorder logs each listener callback as a string in arrival order, and an optional hook can
 * inspect the recordset or change the event's status while it runs.
 */
#pragma once
// A small database in a temporary folder for the recordset tests, and a
// listener that writes down every recordset event.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace recordset_test {

// The tables cover different ways of finding rows. CLIENTES has a single key and accented names
// for collation. ARTICULOS and LINEAS have composite keys with several lines per article. NOTAS
// has no primary key, only a unique index over IFNULL(FECHA, ''). TARIFAS has a UNIQUE pair whose
// ANYO can be Null. The NOTAS row with a Null FECHA and the T2 rate with a Null ANYO are the cases
// the keyless tests depend on.
inline const char* kSchema = R"(
CREATE TABLE CLIENTES (
  ID INTEGER PRIMARY KEY,
  NOMBRE VARCHAR(40) COLLATE JETTEXT NOT NULL,
  CIUDAD VARCHAR(30) COLLATE JETTEXT,
  ALTA DATE,
  SALDO DOUBLE,
  ACTIVO BOOLEAN DEFAULT -1,
  CODIGO VARCHAR(4) COLLATE JETTEXT,
  NUMERO INTEGER
);
CREATE TABLE GRUPOS (
  COD_GRUPO VARCHAR(3) COLLATE JETTEXT PRIMARY KEY,
  NOMBRE_GRUPO VARCHAR(30) COLLATE JETTEXT
);
CREATE TABLE ARTICULOS (
  COD_EMPRESA VARCHAR(3) COLLATE JETTEXT NOT NULL,
  COD_ART VARCHAR(5) COLLATE JETTEXT NOT NULL,
  COD_GRUPO VARCHAR(3) COLLATE JETTEXT REFERENCES GRUPOS(COD_GRUPO),
  DESCRIPCION VARCHAR(40) COLLATE JETTEXT,
  PRECIO DOUBLE DEFAULT 0,
  UNIDADES SMALLINT DEFAULT 1,
  PRIMARY KEY (COD_EMPRESA, COD_ART)
);
CREATE TABLE LINEAS (
  COD_EMPRESA VARCHAR(3) COLLATE JETTEXT NOT NULL,
  COD_ART VARCHAR(5) COLLATE JETTEXT NOT NULL,
  NUM SMALLINT NOT NULL,
  CANTIDAD DOUBLE,
  PRIMARY KEY (COD_EMPRESA, COD_ART, NUM),
  FOREIGN KEY (COD_EMPRESA, COD_ART) REFERENCES ARTICULOS(COD_EMPRESA, COD_ART)
);
CREATE VIEW VISTA_CLIENTES AS SELECT * FROM CLIENTES WHERE ACTIVO <> 0;
CREATE TABLE NOTAS (
  COD_EMPRESA VARCHAR(3) COLLATE JETTEXT NOT NULL,
  COD_ART VARCHAR(5) COLLATE JETTEXT NOT NULL,
  FECHA DATE,
  TEXTO VARCHAR(40) COLLATE JETTEXT,
  ORDEN SMALLINT DEFAULT 9
);
CREATE UNIQUE INDEX NOTAS_CLAVE ON NOTAS (COD_EMPRESA, COD_ART, IFNULL(FECHA, ''));
CREATE TABLE TARIFAS (
  COD_TARIFA VARCHAR(3) COLLATE JETTEXT NOT NULL,
  ANYO SMALLINT,
  IMPORTE DOUBLE,
  UNIQUE (COD_TARIFA, ANYO)
);
CREATE VIEW VISTA_TARIFAS AS SELECT * FROM TARIFAS;
INSERT INTO CLIENTES VALUES (1, 'García', 'Madrid', '2012-03-05', 100.5, -1, '0001', 12);
INSERT INTO CLIENTES VALUES (2, 'ñandú', 'Ávila', '2011-12-25', NULL, -1, '0002', 120);
INSERT INTO CLIENTES VALUES (3, 'Nube', 'Madrid', NULL, 20, 0, '0010', 7);
INSERT INTO CLIENTES VALUES (4, 'O''Brien', 'León', '2012-01-31', 0, -1, '0003', 312);
INSERT INTO CLIENTES VALUES (5, 'álamo', NULL, '2012-03-05', -5.25, -1, '0011', NULL);
INSERT INTO GRUPOS VALUES ('G1', 'Bebidas');
INSERT INTO GRUPOS VALUES ('G2', 'Comidas');
INSERT INTO ARTICULOS VALUES ('001', 'A1', 'G1', 'Agua', 0.5, 10);
INSERT INTO ARTICULOS VALUES ('001', 'A2', 'G2', 'Pan', 1.25, 4);
INSERT INTO ARTICULOS VALUES ('001', 'A3', NULL, 'Sal', 2, 1);
INSERT INTO ARTICULOS VALUES ('002', 'A1', 'G1', 'Zumo', 3, 2);
INSERT INTO LINEAS VALUES ('001', 'A1', 1, 5);
INSERT INTO LINEAS VALUES ('001', 'A1', 2, 3);
INSERT INTO LINEAS VALUES ('001', 'A2', 1, 1);
INSERT INTO LINEAS VALUES ('002', 'A1', 1, 7);
INSERT INTO NOTAS VALUES ('001', 'A1', '2012-01-10', 'Primera', 2);
INSERT INTO NOTAS VALUES ('001', 'A1', NULL, 'Sin fecha', 1);
INSERT INTO NOTAS VALUES ('001', 'A2', '2012-02-01', 'Otra', 3);
INSERT INTO TARIFAS VALUES ('T1', 2012, 10);
INSERT INTO TARIFAS VALUES ('T2', NULL, 20);
)";

// A fresh database file per test, and connections to it.
class TestDb {
public:
    // A failed temporary folder is reported but construction continues. The local SqliteDatabase
    // is only used to create and fill the file, and is gone once the constructor returns.
    TestDb()
    {
        EXPECT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("datos.db"));
        platform::db::SqliteDatabase db;
        db.open(path_, platform::db::OpenMode::Create);
        db.executeScript(QString::fromUtf8(kSchema));
    }

    const QString& path() const { return path_; }
    QString connectionString() const { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_; }

    // Each call returns an independent Connection to the same file. Tests use a second one to make
    // or observe changes outside the recordset under test.
    std::unique_ptr<platform::db::Connection> connect() const
    {
        auto c = std::make_unique<platform::db::Connection>();
        c->Open(connectionString());
        return c;
    }

    std::shared_ptr<platform::db::Recordset> open(platform::db::Connection& c, const QString& source) const
    {
        auto rs = std::make_shared<platform::db::Recordset>();
        rs->Open(source, c, platform::db::adOpenStatic, platform::db::adLockOptimistic, platform::db::adCmdText);
        return rs;
    }

private:
    // The folder and the database file in it are removed when the TestDb is destroyed.
    QTemporaryDir dir_;
    QString path_;
};

// Gives the short names used inside recorded event strings. A value outside the listed cases
// yields "?".
inline std::string statusName(platform::db::EventStatusEnum s)
{
    switch (s) {
    case platform::db::adStatusOK: return "OK";
    case platform::db::adStatusErrorsOccurred: return "Err";
    case platform::db::adStatusCancel: return "Cancel";
    case platform::db::adStatusCantDeny: return "CantDeny";
    case platform::db::adStatusUnwantedEvent: return "Unwanted";
    }
    return "?";
}

// Writes each event as "Name(reason)" for Will… events and
// "Name(reason,status)" for …Complete events (field events without a
// reason). A callback may act on an event (cancel it, read state).
class EventRecorder : public platform::db::RecordsetListener {
public:
    using Hook = std::function<void(const std::string& event, platform::db::EventStatusEnum& status,
                                    platform::db::Recordset& rs)>;

    std::vector<std::string> events;
    std::vector<int> errorNumbers; // of every …Complete event with an error
    // Optional. It runs after the event has been appended to events, and receives the status by
    // reference so it can cancel the event.
    Hook hook;

    void WillMove(platform::db::EventReasonEnum r, platform::db::EventStatusEnum& s, platform::db::Recordset& rs) override
    {
        note("WillMove(" + std::to_string(r) + ")", s, rs);
    }
    // The status text is built before the hook runs, so a status the hook changes is not reflected
    // in the recorded string.
    void MoveComplete(platform::db::EventReasonEnum r, const platform::VbError* e, platform::db::EventStatusEnum& s,
                      platform::db::Recordset& rs) override
    {
        complete("MoveComplete(" + std::to_string(r) + "," + statusName(s) + ")", e, s, rs);
    }
    // The record-count argument is ignored, and only the reason is recorded.
    void WillChangeRecord(platform::db::EventReasonEnum r, int, platform::db::EventStatusEnum& s,
                          platform::db::Recordset& rs) override
    {
        note("WillChangeRecord(" + std::to_string(r) + ")", s, rs);
    }
    void RecordChangeComplete(platform::db::EventReasonEnum r, int, const platform::VbError* e,
                              platform::db::EventStatusEnum& s, platform::db::Recordset& rs) override
    {
        complete("RecordChangeComplete(" + std::to_string(r) + "," + statusName(s) + ")", e, s, rs);
    }
    // Field events carry no reason, so only the name is recorded.
    void WillChangeField(int, const std::vector<platform::db::Field>&, platform::db::EventStatusEnum& s,
                         platform::db::Recordset& rs) override
    {
        note("WillChangeField", s, rs);
    }
    void FieldChangeComplete(int, const std::vector<platform::db::Field>&, const platform::VbError* e,
                             platform::db::EventStatusEnum& s, platform::db::Recordset& rs) override
    {
        complete("FieldChangeComplete(" + statusName(s) + ")", e, s, rs);
    }
    void WillChangeRecordset(platform::db::EventReasonEnum r, platform::db::EventStatusEnum& s,
                             platform::db::Recordset& rs) override
    {
        note("WillChangeRecordset(" + std::to_string(r) + ")", s, rs);
    }
    void RecordsetChangeComplete(platform::db::EventReasonEnum r, const platform::VbError* e,
                                 platform::db::EventStatusEnum& s, platform::db::Recordset& rs) override
    {
        complete("RecordsetChangeComplete(" + std::to_string(r) + "," + statusName(s) + ")", e, s, rs);
    }

private:
    void note(const std::string& name, platform::db::EventStatusEnum& s, platform::db::Recordset& rs)
    {
        events.push_back(name);
        if (hook)
            hook(name, s, rs);
    }
    // A null error means success and adds nothing to errorNumbers. The number is stored before
    // note runs the hook.
    void complete(const std::string& name, const platform::VbError* e, platform::db::EventStatusEnum& s,
                  platform::db::Recordset& rs)
    {
        if (e)
            errorNumbers.push_back(e->number());
        note(name, s, rs);
    }
};

// Only String variants give their text. Null and every other type give an empty QString.
inline QString text(const platform::Variant& v)
{
    return v.type() == platform::VarType::String ? v.stringValue() : QString();
}

} // namespace recordset_test
