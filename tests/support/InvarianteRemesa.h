#pragma once
// What must hold after any remittance is settled, receipt by receipt: the
// bank files a bank upload takes (every file of the folders that begins as
// a Norma 19 file does, whatever its name, temporaries aside) against the
// database. No receipt is charged by two files; every receipt a file
// charges stands sent, at the amount to collect, the account (the service
// user's for a run's file, the payer's for a grouped one) and the NIF the
// database holds for it; no receipt stands sent without a file that
// charges it.

#include "tests/support/DatabaseFixture.h"

#include "platform/Conversions.h"
#include "platform/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace testsupport {

// One receipt of a bank file: what its 56-80 record charges, and the
// invoices (their numbers) its records name.
struct ReciboDeFichero {
    QString fichero;
    QString nif;
    QString cuenta;
    qint64 centimos = 0;
    QStringList facturas;
};

inline QList<ReciboDeFichero> recibosDelFichero(const QString& ruta)
{
    static const QRegularExpression factura(QStringLiteral("FACT\\d{2}(\\d{5})"));
    QFile f(ruta);
    QList<ReciboDeFichero> recibos;
    if (!f.open(QIODevice::ReadOnly))
        return recibos;
    const QByteArray bytes = f.readAll();
    for (qsizetype i = 0; i + 162 <= bytes.size(); i += 164) {
        const QString registro = QString::fromLatin1(bytes.mid(i, 162));
        if (registro.startsWith(QStringLiteral("5680"))) {
            ReciboDeFichero r;
            r.fichero = ruta;
            r.nif = registro.mid(16, 12).trimmed();
            r.cuenta = registro.mid(68, 20);
            r.centimos = registro.mid(88, 10).toLongLong();
            recibos << r;
        }
        if (registro.startsWith(QStringLiteral("568")) && !recibos.isEmpty())
            for (auto m = factura.globalMatch(registro); m.hasNext();)
                recibos.last().facturas << m.next().captured(1);
    }
    return recibos;
}

// Whether `ruta` is a file a bank upload takes: its first record a Norma 19
// presenter's.
inline bool esFicheroDeBanco(const QString& ruta)
{
    QFile f(ruta);
    return !ruta.endsWith(QStringLiteral(".tmp")) && f.open(QIODevice::ReadOnly) && f.read(4) == "5180";
}

// The check itself over the invoices `numeros` of the fixture's contract.
// `agrupado` tells a grouped file (the payers' accounts) by its path; by
// default, one whose name has no run after its date ("00123_REC20120405").
inline void compruebaCadaReciboUnaVez(DatabaseFixture& db, const QStringList& carpetas, const QStringList& numeros,
                                      const std::function<bool(const QString&)>& agrupado = {})
{
    const auto esAgrupado = [&](const QString& ruta) {
        return agrupado ? agrupado(ruta) : QFileInfo(ruta).completeBaseName().count(u'_') < 2;
    };
    const auto digitos = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\D"))); };
    QMap<QString, QStringList> cobrada; // invoice number -> files that charge it
    for (const QString& carpeta : carpetas) {
        for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QString ruta = carpeta + u'/' + nombre;
            if (!esFicheroDeBanco(ruta))
                continue;
            for (const ReciboDeFichero& r : recibosDelFichero(ruta)) {
                qint64 debe = 0;
                for (const QString& n : r.facturas) {
                    cobrada[n] << ruta;
                    const auto valor = [&](const char* sql) {
                        return db.scalar(QString::fromLatin1(sql), {platform::Variant(n)});
                    };
                    const double lineas = platform::CDbl(valor(
                        "SELECT total(D.PRECUNID_FACTPAGDET * D.NUNID_FACTPAGDET) FROM FACTURAS_PAGADORES_DETALLES AS D "
                        "WHERE D.NUMFACT_FACTPAG = ?1 AND D.NORECIBO_FACTPAGDET = 0"));
                    const double aCuenta = platform::CDbl(
                        valor("SELECT ifnull(ACUENTAIMP_FACTPAG, 0) FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = ?1"));
                    debe += std::llround(lineas * 100) - std::llround(aCuenta * 100);
                    const QString nif = platform::textOrEmpty(
                        valor("SELECT NIF_PAG FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = ?1"));
                    EXPECT_EQ(r.nif.toUpper(), nif.toUpper()) << "invoice " << n.toStdString() << " in "
                                                              << ruta.toStdString();
                    const QString cuenta = platform::textOrEmpty(valor(
                        esAgrupado(ruta)
                            ? "SELECT P.CCC_PAG FROM FACTURAS_PAGADORES AS F JOIN PAGADORES AS P ON P.COD_EMPRESA = "
                              "F.COD_EMPRESA AND P.COD_CTO = F.COD_CTO AND P.NIF_PAG = F.NIF_PAG WHERE "
                              "F.NUMFACT_FACTPAG = ?1"
                            : "SELECT U.CCCPAG_USU FROM FACTURAS_PAGADORES AS F JOIN USUARIOS AS U ON U.COD_EMPRESA = "
                              "F.COD_EMPRESA AND U.COD_CTO = F.COD_CTO AND U.COD_USU = F.COD_USU WHERE "
                              "F.NUMFACT_FACTPAG = ?1"));
                    EXPECT_EQ(digitos(r.cuenta), digitos(cuenta))
                        << "invoice " << n.toStdString() << " charged on another account by " << ruta.toStdString();
                }
                EXPECT_EQ(r.centimos, debe) << "receipt of " << r.facturas.join(u',').toStdString() << " in "
                                            << ruta.toStdString() << " charges another amount than is owed";
            }
        }
    }
    for (auto it = cobrada.cbegin(); it != cobrada.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << "invoice " << it.key().toStdString() << " charged by "
                                        << it.value().join(QStringLiteral(", ")).toStdString();
    for (const QString& n : numeros) {
        const QString estado = platform::textOrEmpty(
            db.scalar(QStringLiteral("SELECT ESTRECIBO_FACTPAG FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = ?1"),
                      {platform::Variant(n)}));
        if (estado.isEmpty())
            continue; // deleted
        const bool enviado = estado != QStringLiteral("PE") && !estado.startsWith(u'D');
        EXPECT_EQ(enviado, cobrada.contains(n))
            << "invoice " << n.toStdString() << " stands " << estado.toStdString()
            << (cobrada.contains(n) ? " and is charged by a bank file" : " and no bank file charges it");
    }
}

} // namespace testsupport
