// tarvo-makedb: makes a new, empty or demo, Tarvo database file.
//
//   tarvo-makedb --database RUTA --admin-user NOMBRE
//                [--admin-password-env VARIABLE] [--demo] [--db-password-env VARIABLE]
//
// Passwords never travel on the command line: the options name environment
// variables that hold them. Without --admin-password-env the ADMIN password
// is asked on the terminal (twice, not shown). Without --db-password-env the
// database gets the program's own database password. Exit code 0 when the
// file was made, 1 when making it failed, 2 for a wrong command line.

#include "app/SecuritySettings.h"
#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Exit status for a valid command line whose database could not be made, and for a command line
// that parseArguments() rejects; success returns 0 directly.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Uso: tarvo-makedb --database RUTA --admin-user NOMBRE [--admin-password-env VARIABLE]\n"
    "                  [--demo] [--db-password-env VARIABLE]\n"
    "\n"
    "Crea una base de datos nueva de Tarvo en RUTA (no sobrescribe un archivo existente).\n"
    "  --database RUTA              archivo de la base de datos que se crea\n"
    "  --admin-user NOMBRE          usuario de la aplicación del grupo ADMIN\n"
    "  --admin-password-env VAR     variable de entorno con su contraseña; sin ella se\n"
    "                               pide en el terminal\n"
    "  --demo                       carga los datos de demostración\n"
    "  --db-password-env VAR        variable de entorno con la contraseña de la base de\n"
    "                               datos; sin ella, la del programa\n";

// Empty strings mean the option was not given; an empty password-variable name leads to the
// terminal prompt or to the program's own database password.
struct Arguments {
    QString database;
    QString adminUser;
    QString adminPasswordEnv;
    QString dbPasswordEnv;
    bool demo = false;
};

// Thrown only by parseArguments(). It is not a std::exception, so main() catches it apart from
// creation failures and answers with the usage text and exit code 2.
class UsageError {
public:
    explicit UsageError(QString message) : message(std::move(message)) {}
    QString message;
};

void printError(const QString& message) { std::cerr << "tarvo-makedb: " << message.toStdString() << std::endl; }

Arguments parseArguments(const QStringList& args)
{
    Arguments result;
    // Starts at 1 to skip the program name; a repeated option keeps its last value.
    for (int i = 1; i < args.size(); ++i) {
        QString option = args[i];
        std::optional<QString> value;
        const int equals = option.indexOf(QLatin1Char('='));
        // --name=value is split at the first '=', so "--database=a=b.db" gives option --database
        // and value a=b.db. An argument without a leading "--" stays whole and is rejected as
        // unknown.
        if (option.startsWith(QLatin1String("--")) && equals > 0) {
            value = option.mid(equals + 1);
            option.truncate(equals);
        }
        // Uses the inline value when there is one. Otherwise it consumes the next argument,
        // advancing i past it, whatever that argument looks like: "--database --demo" takes --demo
        // as the path.
        auto takeValue = [&]() -> QString {
            if (value)
                return *value;
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("Falta el valor de la opción %1.").arg(option));
            return args[++i];
        };
        // --demo takes no value: "--demo=yes" falls through to the unknown-option error, which
        // quotes the whole argument.
        if (option == QLatin1String("--database"))
            result.database = takeValue();
        else if (option == QLatin1String("--admin-user"))
            result.adminUser = takeValue();
        else if (option == QLatin1String("--admin-password-env"))
            result.adminPasswordEnv = takeValue();
        else if (option == QLatin1String("--db-password-env"))
            result.dbPasswordEnv = takeValue();
        else if (option == QLatin1String("--demo") && !value)
            result.demo = true;
        else
            throw UsageError(QStringLiteral("Opción desconocida: %1").arg(args[i]));
    }
    // Checked after the loop so options can come in any order; "--database=" leaves the path empty
    // and is reported here as missing.
    if (result.database.isEmpty())
        throw UsageError(QStringLiteral("Falta la opción --database."));
    if (result.adminUser.isEmpty())
        throw UsageError(QStringLiteral("Falta la opción --admin-user."));
    return result;
}

// The value of the environment variable name; an unset variable is an error.
QString passwordFromEnvironment(const QString& name)
{
    // An empty name or an unset variable is an error; a variable set to an empty string gives an
    // empty password.
    const QByteArray key = name.toLocal8Bit();
    if (name.isEmpty() || !qEnvironmentVariableIsSet(key.constData()))
        throw platform::VbError(platform::vberr::InvalidProcedureCall,
                                QStringLiteral("La variable de entorno %1 no está definida.").arg(name));
    return qEnvironmentVariable(key.constData());
}

// One line typed on the terminal without echo.
QString readHiddenLine(const QString& prompt)
{
    // The prompt goes to stderr, which keeps stdout for the summary alone.
    std::cerr << prompt.toStdString() << std::flush;
    termios saved{};
    // tcgetattr fails when stdin is not a terminal; the line is then read without touching echo.
    const bool canHide = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        hidden.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so keystrokes from before the
        // prompt do not end up in the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // Echo is restored before a failed read is reported, so end of input does not leave the
    // terminal silent.
    if (canHide)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Ends the prompt's line, since the Enter typed with echo off was not shown.
    std::cerr << std::endl;
    if (!read)
        throw platform::VbError(platform::vberr::InvalidProcedureCall,
                                QStringLiteral("No se ha escrito ninguna contraseña."));
    return QString::fromLocal8Bit(line.c_str());
}

QString adminPassword(const Arguments& args)
{
    // An empty variable name counts as not given, so "--admin-password-env=" falls back to the
    // prompt.
    if (!args.adminPasswordEnv.isEmpty())
        return passwordFromEnvironment(args.adminPasswordEnv);
    // Without a terminal there is no one to ask, so the variable becomes required.
    if (!isatty(STDIN_FILENO))
        throw platform::VbError(
            platform::vberr::InvalidProcedureCall,
            QStringLiteral("Indique la variable de entorno de la contraseña con --admin-password-env."));
    // Asked twice and compared, because the typed characters are not shown.
    const QString first = readHiddenLine(QStringLiteral("Contraseña del usuario %1: ").arg(args.adminUser));
    const QString second = readHiddenLine(QStringLiteral("Repita la contraseña: "));
    if (first != second)
        throw platform::VbError(platform::vberr::InvalidProcedureCall,
                                QStringLiteral("Las contraseñas no coinciden."));
    return first;
}

int countRows(platform::db::SqliteDatabase& db, const char* table)
{
    // The table name is pasted into the SQL text; the only callers pass fixed table names.
    const auto result = db.query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    // COUNT(*) yields one row with one column, and CLng converts that cell to an int.
    return platform::CLng(result.value(0, 0));
}

void printSummary(const QString& path, const Arguments& args)
{
    std::cout << "Base de datos creada: " << QDir::toNativeSeparators(path).toStdString() << "\n";
    std::cout << "  Contraseña de la base de datos: "
              << (args.dbPasswordEnv.isEmpty()
                      ? std::string("la del programa")
                      : QStringLiteral("la de la variable %1").arg(args.dbPasswordEnv).toStdString())
              << "\n";
    std::cout << "  Usuario de la aplicación: " << args.adminUser.toStdString() << " (grupo ADMIN)\n";
    if (!args.demo) {
        std::cout << "  Sin datos de demostración\n";
        return;
    }
    // The demo counts are read back from the new file, opened read-only, so they show what
    // createDatabase wrote.
    platform::db::SqliteDatabase db;
    db.open(path, platform::db::OpenMode::ReadOnly);
    std::cout << "  Datos de demostración: " << countRows(db, "EMPRESAS") << " empresa, "
              << countRows(db, "CLIENTES") << " clientes, " << countRows(db, "CONTRATOS") << " contratos, "
              << countRows(db, "PAGADORES") << " pagadores y " << countRows(db, "USUARIOS") << " usuarios\n";
}

} // namespace

int main(int argc, char** argv)
{
    // QCoreApplication::arguments() needs this instance to exist.
    QCoreApplication application(argc, argv);
    Arguments args;
    try {
        args = parseArguments(QCoreApplication::arguments());
    } catch (const UsageError& error) {
        printError(error.message);
        std::cerr << kUsage;
        return kExitUsage;
    }

    try {
        // Made absolute so that the existence check, the folder creation, createDatabase and the
        // summary all name the same file.
        const QString path = QFileInfo(args.database).absoluteFilePath();
        // An existing file is refused before any password is read or asked for.
        if (QFileInfo::exists(path))
            throw platform::VbError(platform::vberr::FileAlreadyExists,
                                    QStringLiteral("Ya existe el archivo \"%1\"; no se sobrescribe.").arg(path));
        schema::CreateOptions options;
        // The database password is resolved before the ADMIN one, so an unset --db-password-env
        // variable fails before the terminal prompt appears.
        options.databasePassword = args.dbPasswordEnv.isEmpty() ? app::defaultDatabasePassword()
                                                                : passwordFromEnvironment(args.dbPasswordEnv);
        options.adminUser = args.adminUser;
        options.adminPassword = adminPassword(args);
        options.controlValue = app::controlValue();
        options.demoData = args.demo;

        const QString folder = QFileInfo(path).absolutePath();
        // mkpath creates every missing parent folder and also succeeds when the folder already
        // exists.
        if (!QDir().mkpath(folder))
            throw platform::VbError(platform::vberr::PathNotFound,
                                    QStringLiteral("No se puede crear la carpeta \"%1\".").arg(folder));
        schema::createDatabase(path, options);
        printSummary(path, args);
        return 0;
    } catch (const platform::VbError& error) {
        printError(QStringLiteral("no se ha creado la base de datos. ") + error.description());
    } catch (const std::exception& error) {
        printError(QStringLiteral("no se ha creado la base de datos. ") + QString::fromLocal8Bit(error.what()));
    }
    return kExitFailed;
}
