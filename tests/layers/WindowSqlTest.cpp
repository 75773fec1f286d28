/*
 * Tests the window SQL check three ways: on the program's own tree, on single lines, and on a
 * small tree written to a temporary directory. The line tables pair each line with the exact
 * marker expected, empty for none. They therefore pin both which pattern fires first and the text
 * it reports. The negative lines are captions, names and comments that hold SQL-like words without
 * being SQL.
 */
#include "tests/layers/WindowSql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using layers::describe;

// A line of code and the SQL text the detector finds in it.
struct LineCase {
    const char* line;
    const char* marker; // empty: no SQL text
};

TEST(WindowSqlTest, NoWindowFileHoldsSqlText)
{
    const auto layers = layers::readLayers(QStringLiteral(TARVO_LAYERS_FILE));
    // Makes sure the layers file lists the runs layer before the window names below are relied on;
    // the file's name is printed on failure.
    ASSERT_TRUE(layers.depends.contains(QStringLiteral("tarvo_runs"))) << TARVO_LAYERS_FILE;
    // The check sees the windows: the run window's files, a window kind and
    // the field maker; not the query classes.
    const QStringList windows = layers::windowFiles(layers, QStringLiteral(TARVO_SOURCE_DIR));
    // Each of these must be recognized, whether through a class declaration, a member definition
    // or a new expression.
    for (const char* window : {"runs/frmFACTURACION.cpp", "runs/frmFACTURACIONFacturas.cpp",
                               "forms/ListadoPersonas.cpp", "forms/RecordFields.cpp"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(window))) << window;
    // Query classes hold SQL by design, so they must stay out of the window set.
    for (const char* plain : {"runs/ConsultasFacturacion.cpp", "forms/ConsultasListado.cpp"})
        EXPECT_FALSE(windows.contains(QString::fromLatin1(plain))) << plain;

    const auto violations = layers::checkWindowSql(layers, QStringLiteral(TARVO_SOURCE_DIR));
    // describe lists every violation in the failure message.
    EXPECT_TRUE(violations.isEmpty()) << describe(violations).toStdString();
}

TEST(WindowSqlTest, SqlWordsInLiteralsAndDataCallsAreSqlText)
{
    // The first hit decides the marker, so "SELECT * FROM PAGADORES" gives "SELECT", not "FROM".
    // "LIT_ESTADOFACT='" counts as a compared field because the name holds '_'. Both cn->Execute
    // and tarvo.Execute match the bare Execute alternative, since the member alternative takes
    // only a lower-case execute.
    const LineCase cases[] = {
        {R"(    const QString sql = QStringLiteral("SELECT * FROM PAGADORES");)", R"("SELECT")"},
        {R"(        + QStringLiteral(" ORDER BY NOMBRE_USU"))", R"("ORDER BY")"},
        {R"(    return QStringLiteral("DELETE FROM ") + tabla;)", R"("DELETE FROM")"},
        {R"(    return QStringLiteral("COD_EMPRESA = ") + literal(empresa);)", R"("COD_EMPRESA =")"},
        {R"(    text += QStringLiteral(" AND ") + campo;)", R"("AND")"},
        {R"(    "LIT_ESTADOFACT='" + texto)", R"("LIT_ESTADOFACT=")"},
        {R"(    const Variant v = app::FBDatos::DLookup(campo, tabla, criterio);)", "DLookup(…)"},
        {R"(    n = FBDatos::DCount (QStringLiteral("*"), tabla);)", "DCount(…)"},
        {R"(    cn->Execute(sqlAltaFactura(factura));)", "Execute(…)"},
        {R"(    tarvo.Execute(sql, &borradas);)", "Execute(…)"},
        // Not SQL text: names, captions, comments, bare record sources.
        {R"(    dat_.setRecordSource(QStringLiteral("CONS_USUARIOS"));)", ""},
        {R"(    dat_.setRecordSource(consultas::formasPago(empresa));)", ""},
        {R"(    label->setText(QStringLiteral("Seleccione una acción de la lista"));)", ""},
        {R"(    // The SELECT of the list, by ORDER of code; DLookup(...) there.)", ""},
        {R"(    x = 1; /* SELECT * FROM X */ y = 2;)", ""},
        {R"(    QStringLiteral("COD_EMPRESA"), QStringLiteral("Formato \"0.00\" o nada"))", ""},
        {R"(    connect(cmdExecute, &QPushButton::clicked, this, [this] { ExecuteLater(); });)", ""},
        {R"(    const QChar quote = '"'; auto s = QStringLiteral("ALTA");)", ""},
    };
    // Among the negatives, "CONS_USUARIOS" has '_' but no operator after it, and the comment lines
    // never reach the matchers. cmdExecute lacks a word boundary before Execute, and the character
    // literal '"' keeps the next quote from opening a string.
    for (const auto& c : cases) {
        // Each line starts outside any comment and, being complete in itself, must leave none
        // open.
        bool inComment = false;
        EXPECT_EQ(layers::sqlMarker(QString::fromUtf8(c.line), inComment).toStdString(), std::string(c.marker))
            << c.line;
        EXPECT_FALSE(inComment) << c.line;
    }
    // A block comment over several lines hides what it holds.
    bool inComment = false;
    EXPECT_EQ(layers::sqlMarker(QStringLiteral("    /* the old"), inComment), QString());
    EXPECT_TRUE(inComment);
    EXPECT_EQ(layers::sqlMarker(QStringLiteral("       QStringLiteral(\"SELECT 1\") */ DLookup("), inComment),
              "DLookup(…)");
    EXPECT_FALSE(inComment);
}

// The ways round the first detector: SQL in lower or mixed case, a field
// compared in brackets or without "_", a data call by another name. None
// of the captions and messages beside them is SQL text.
TEST(WindowSqlTest, SqlInAnyCaseAndEveryRunningCallIsCaught)
{
    // Lower- and mixed-case words match because word ignores case. "[NIF_CLI] = '", "NOMBRE = '"
    // and "cod_cliente<>" reach the three shapes of compared field. db.query and
    // .database().execute reach the member alternative.
    const LineCase cases[] = {
        {R"(    const QString sql = QStringLiteral("select * from CLIENTES");)", R"("select")"},
        {R"(        + QStringLiteral(" where cod_empresa = ") + codigo)", R"("where")"},
        {R"(    return QStringLiteral("Delete From CLIENTES");)", R"("Delete From")"},
        {R"(    return QStringLiteral("[NIF_CLI] = '") + nif + QLatin1Char('\'');)", R"("[NIF_CLI] =")"},
        {R"(    filtro = QStringLiteral("[NOMBRE]='") + nombre;)", R"("[NOMBRE]=")"},
        {R"(    filtro = QStringLiteral("NOMBRE = '") + nombre;)", R"("NOMBRE =")"},
        {R"(    filtro = QStringLiteral("cod_cliente<>") + codigo;)", R"("cod_cliente<>")"},
        {R"(    tarvo.executeAction(consultas::bajaCliente(codigo));)", "executeAction(…)"},
        {R"(    const int n = cn->executeAction (sql, {codigo});)", "executeAction(…)"},
        {R"(    const auto filas = db.query(sql);)", "query(…)"},
        {R"(    sqlite.database().execute(sql);)", "execute(…)"},
        // Captions, messages, names and tags.
        {R"(    setWindowTitle(QStringLiteral("Seleccione un cliente"));)", ""},
        {R"(    prompts().show(QStringLiteral("No se puede borrar el cliente de la lista"), kTitulo);)", ""},
        {R"(    lbl->setText(QStringLiteral("Fecha de alta:  Orden de cobro"));)", ""},
        {R"(    {kAll, QStringLiteral("<TODOS>")}, {kNinguna, QStringLiteral("<NINGUNA>")},)", ""},
        {R"(    lbl->setText(QStringLiteral("Importe = 0,00 €  Nombre > Apellidos"));)", ""},
        {R"(    const auto rows = consultas::query(empresa); runQuery(sql); executeLater();)", ""},
        {R"(    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate_Click"));)", ""},
    };
    for (const auto& c : cases) {
        bool inComment = false;
        EXPECT_EQ(layers::sqlMarker(QString::fromUtf8(c.line), inComment).toStdString(), std::string(c.marker))
            << c.line;
    }

    // A raw string literal over several lines is read as the literal it is,
    // and the code after it as code.
    const LineCase rawLines[] = {
        {R"(    const QString sql = QStringLiteral(R"sql()", ""},
        {R"(        SELECT NOMBRE_CLI)", R"("SELECT")"},
        {R"(          from CLIENTES ")", R"("from")"},
        {R"(         WHERE X)sql") + QStringLiteral("Seleccione");)", R"("WHERE")"},
        {R"line(    label->setText(QStringLiteral(R"(Fecha "de" alta)")); // SELECT)line", ""},
        {R"(    n = DCount(a, b);)", "DCount(…)"},
    };
    // One scanner serves all six lines, so the raw literal opened on the first stays open until
    // )sql" on the fourth. On the fourth, WHERE comes from the raw literal before the ordinary
    // "Seleccione" literal. The fifth line's raw literal has an empty delimiter, so it closes at
    // )" after its inner quotes, and // SELECT is a comment; the sixth line shows the state is
    // closed again.
    layers::SqlScanner scanner;
    for (const auto& line : rawLines)
        EXPECT_EQ(scanner.marker(QString::fromUtf8(line.line)).toStdString(), std::string(line.marker)) << line.line;
    // No block comment is left open after the raw literal lines.
    EXPECT_FALSE(scanner.inComment());
}

// A small tree: a window kind built on a platform control, a window on it
// over two files, a dialog, a field maker and a query class.
TEST(WindowSqlTest, WindowFilesAreNamedWithTheirSqlByFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary tree, creating its directory first.
    const auto write = [&](const QString& path, const QString& text) {
        QDir(dir.path()).mkpath(QFileInfo(path).path());
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    // Grid is built on QTableView. Buffer has no base list, so classDeclaration does not match it.
    write(QStringLiteral("platform/Grid.h"), QStringLiteral("class Grid : public QTableView {\n};\n"
                                                           "class Buffer {\n};\n"));
    // Holds a running call but lies in the platform layer, so it is never scanned.
    write(QStringLiteral("platform/Grid.cpp"), QStringLiteral("void Grid::load() { db.Execute(sql); }\n"));
    // Kind becomes a widget through QWidget; its private base from a nested namespace reduces to
    // Listener.
    write(QStringLiteral("forms/Kind.h"), QStringLiteral("namespace forms {\nclass Kind : public QWidget, "
                                                        "private platform::db::Listener {\n};\n}\n"));
    write(QStringLiteral("forms/Kind.cpp"), QStringLiteral("void forms::Kind::load()\n{\n"
                                                          "    rs = tarvo.Execute(sql);\n}\n"));
    // A widget only through Kind, found on a later pass if frmRun is visited first.
    write(QStringLiteral("runs/frmRun.h"), QStringLiteral("class frmRun final : public forms::Kind {\n};\n"));
    // A window with no SQL, so it adds no line.
    write(QStringLiteral("runs/frmRun.cpp"), QStringLiteral("frmRun::frmRun()\n{\n}\n"));
    write(QStringLiteral("runs/frmRunParts.cpp"),
          QStringLiteral("// The parts.\nQString frmRun::where() const\n{\n"
                         "    return QStringLiteral(\"NUM_FACT = '\") + n;\n}\n"));
    write(QStringLiteral("runs/Dialog.h"), QStringLiteral("class Dialog : public QDialog\n{\n};\n"));
    write(QStringLiteral("runs/Dialog.cpp"), QStringLiteral("int Dialog::count() { return DCount(a, b); }\n"));
    // Declares no class: new platform::Grid makes it a window, because the platform header was
    // read when collecting widgets.
    write(QStringLiteral("forms/Fields.cpp"),
          QStringLiteral("auto* box = new platform::Grid(parent);\nQString q = QStringLiteral(\"SELECT 1\");\n"));
    // Queries is a struct, which classDeclaration does not match, and its source defines no
    // Class::member at a line's start. So neither its SQL nor its Execute is reported.
    write(QStringLiteral("runs/Queries.h"), QStringLiteral("struct Queries {\n};\n"));
    write(QStringLiteral("runs/Queries.cpp"),
          QStringLiteral("QString sql() { return QStringLiteral(\"SELECT * FROM FACTURACION WHERE X_Y = 1\"); }\n"
                         "void run() { cn.Execute(sql()); Buffer b = Buffer::make(); }\n"));
    // Three layers in a chain, with every file given its layer; only files in the platform layer
    // are left out of the check.
    const auto layers = layers::parseLayers(QStringLiteral(
        "layer platform: \nlayer tarvo_forms: platform\nlayer tarvo_runs: tarvo_forms\n"
        "file platform/Grid.h platform\nfile platform/Grid.cpp platform\n"
        "file forms/Kind.h tarvo_forms\nfile forms/Kind.cpp tarvo_forms\nfile forms/Fields.cpp tarvo_forms\n"
        "file runs/frmRun.h tarvo_runs\nfile runs/frmRun.cpp tarvo_runs\nfile runs/frmRunParts.cpp tarvo_runs\n"
        "file runs/Dialog.h tarvo_runs\nfile runs/Dialog.cpp tarvo_runs\n"
        "file runs/Queries.h tarvo_runs\nfile runs/Queries.cpp tarvo_runs\n"));
    // Exactly these four lines, in path order; the platform file, the query class and the SQL-free
    // window files add none.
    EXPECT_EQ(describe(layers::checkWindowSql(layers, dir.path())).toStdString(),
              "forms/Fields.cpp:2: holds SQL text (\"SELECT\"): QString q = QStringLiteral(\"SELECT 1\");\n"
              "forms/Kind.cpp:3: holds SQL text (Execute(…)): rs = tarvo.Execute(sql);\n"
              "runs/Dialog.cpp:1: holds SQL text (DCount(…)): int Dialog::count() { return DCount(a, b); }\n"
              "runs/frmRunParts.cpp:4: holds SQL text (\"NUM_FACT =\"): return QStringLiteral(\"NUM_FACT = '\") + n;");
}

} // namespace
