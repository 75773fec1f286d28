// The remittance file object: encoding, record length, temporary file,
// commit and discard, and failures injected at each step.

#include "invoices/FicheroRemesa.h"

#include "platform/VbError.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace I = invoices;

namespace {

// Pads a record's start with spaces up to 162 characters, the only length escribe takes. With the
// CR LF that codifica adds, each record is 164 bytes on disk. For example, record("51") is "51"
// followed by 160 spaces.
QString record(const QString& start) { return start + QString(162 - start.size(), u' '); }

// Reads a whole file. A file that cannot be opened reads as an empty array, so a missing file and
// an empty one compare alike in the checks below.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// What is in the folder, final file and leftovers alike.
QStringList entries(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

// Runs body and returns the number of the VbError it throws, or 0 when it returns normally. Any
// other exception is not caught and reaches the test.
int vbNumber(const std::function<void()>& body)
{
    try {
        body();
    } catch (const platform::VbError& error) {
        return error.number();
    }
    return 0;
}

// Each case pairs a text with the bytes codifica must give for it, and every result must end in CR
// LF. In the last case the characters have no byte in that code page, and each one comes out as a
// single question mark.
TEST(FicheroRemesa, EncodesWindows1252AndEndsEveryRecordWithCrLf)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("PEÑA"), QByteArray("PE\xD1" "A")},
        {QStringLiteral("ÁÉÍÓÚáéíóúüç"), QByteArray("\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xFC\xE7")},
        {QStringLiteral("€ ‰ “x”"), QByteArray("\x80 \x89 \x93x\x94")},
        {QStringLiteral("Ω中"), QByteArray("??")},
    };
    for (const Case& c : cases) {
        // codifica is static: it needs no open file, so the encoding is checked apart from any
        // writing.
        const QByteArray encoded = I::FicheroRemesa::codifica(c.text);
        EXPECT_EQ(encoded, c.bytes + "\r\n") << c.text.toStdString();
    }
}

// An old file under the final name shows where the bytes go. The temporary sits in the same folder
// under another name. The old content stays until commit, and commit puts the new content in its
// place.
TEST(FicheroRemesa, WritesBesideTheFinalNameAndCommitsOverIt)
{
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("REMESA.PR1"));
    QFile old(finalPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();

    I::FicheroRemesa file(finalPath);
    file.abre();
    const QString temporary = file.rutaTemporal();
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(finalPath).absolutePath());
    EXPECT_NE(temporary, finalPath);
    file.escribe(record(QStringLiteral("5180ÑÁ")));
    file.escribe(record(QStringLiteral("5380")));
    // registrosEscritos counts records accepted since abre, here the two escribe calls.
    EXPECT_EQ(file.registrosEscritos(), 2);
    EXPECT_EQ(readAll(finalPath), QByteArray("anterior")); // untouched until the commit

    ASSERT_TRUE(file.commit());
    const QByteArray bytes = readAll(finalPath);
    // Two records of 162 characters plus CR LF make 328 bytes. The first CR LF starts at 162 and
    // the second at 164 + 162 = 326.
    ASSERT_EQ(bytes.size(), 2 * 164);
    // Ñ and Á each take one byte, so the record stays 162 bytes long after encoding.
    EXPECT_EQ(bytes.mid(0, 6), QByteArray("5180\xD1\xC1"));
    EXPECT_EQ(bytes.mid(162, 2), QByteArray("\r\n"));
    EXPECT_EQ(bytes.mid(326, 2), QByteArray("\r\n"));
    // Only the final name is listed, so no temporary survives a commit.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("REMESA.PR1")});
}

TEST(FicheroRemesa, ARecordOfTheWrongLengthIsNeverWritten)
{
    QTemporaryDir dir;
    I::FicheroRemesa file(dir.filePath(QStringLiteral("R.PR1")));
    file.abre();
    // Lengths 161, 163 and 0 each throw error 5 and nothing is written. The file stays open, so
    // the commit that follows still succeeds and leaves an empty file.
    for (const QString& wrong : {QString(161, u'X'), QString(163, u'X'), QString()})
        EXPECT_EQ(vbNumber([&] { file.escribe(wrong); }), 5) << wrong.size();
    EXPECT_EQ(file.registrosEscritos(), 0);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("R.PR1"))).size(), 0);
}

// Two ways out without a commit. discard closes the file and makes a later commit return false.
// Leaving the scope without commit or discard also removes the temporary. Neither way leaves
// anything in the folder.
TEST(FicheroRemesa, DiscardOrDestructionLeavesNoFile)
{
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("R.PR1"));
    {
        I::FicheroRemesa file(finalPath);
        file.abre();
        file.escribe(record(QStringLiteral("51")));
        file.discard();
        EXPECT_FALSE(file.abierto());
        EXPECT_FALSE(file.commit());
    }
    {
        I::FicheroRemesa file(finalPath);
        file.abre();
        file.escribe(record(QStringLiteral("51")));
    }
    EXPECT_TRUE(entries(dir).isEmpty());
    // Writing to a file that is not open is an error, not a silent loss.
    I::FicheroRemesa closed(finalPath);
    // An object that was never opened throws error 52 from escribe instead of dropping the record.
    EXPECT_EQ(vbNumber([&] { closed.escribe(record(QStringLiteral("51"))); }), 52);
}

TEST(FicheroRemesa, AFolderThatCannotBeWrittenFailsTheOpen)
{
    I::FicheroRemesa file(QStringLiteral("/nonexistent-folder/R.PR1"));
    // The folder does not exist, so abre throws error 75 and the object is left not open.
    EXPECT_EQ(vbNumber([&] { file.abre(); }), 75);
    EXPECT_FALSE(file.abierto());
}

// A file of `name` in `dir`, as a killed remittance leaves its temporary.
void putLeftover(const QTemporaryDir& dir, const QString& name)
{
    // An ASSERT inside a void helper only returns from the helper. A failed open ends putLeftover,
    // and the test goes on.
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("5180");
}

// Only names shaped like a remittance's temporaries are removed by the next abre: a .PR1 or
// .PR1.zip name, a dot, six characters and ".tmp". The name does not have to match the new file's
// own name. Each of the other names breaks one part of that shape: no ".tmp", eight or five
// characters, or an extension other than .PR1.
TEST(FicheroRemesa, TheNextRemittanceRemovesTheLeftoversOfAKilledOne)
{
    QTemporaryDir dir;
    const auto put = [&](const QString& name) { putLeftover(dir, name); };
    // What a killed remittance leaves, of this name and of another day's.
    put(QStringLiteral("00123_REC20120405_MAR2012.PR1.a1B2c3.tmp"));
    put(QStringLiteral("00123_REC20120301_FEB2012.PR1.Zz9Yy8.tmp"));
    put(QStringLiteral("00123_REC20120301_FEB2012.PR1.zip.Qw3Er4.tmp"));
    // Not of its kind.
    const QStringList others{QStringLiteral("00123_REC20120301_FEB2012.PR1"), QStringLiteral("notas.tmp"),
                             QStringLiteral("X.PR1.zip.1f2e3d4c.tmp"), QStringLiteral("X.xls.a1B2c3.tmp"),
                             QStringLiteral("X.PR1.a1B2c.tmp")};
    for (const QString& name : others)
        put(name);

    // One still being written by another remittance keeps its file.
    I::FicheroRemesa writing(dir.filePath(QStringLiteral("00999_REC20120405.PR1")));
    writing.abre();
    writing.escribe(record(QStringLiteral("51")));
    // And one packed, waiting for its receipts to be marked.
    I::FicheroRemesa packed(dir.filePath(QStringLiteral("00998_REC20120405.PR1")));
    packed.abre();
    packed.escribe(record(QStringLiteral("51")));
    ASSERT_TRUE(packed.completa());
    ASSERT_TRUE(packed.empaqueta());

    I::FicheroRemesa file(dir.filePath(QStringLiteral("00123_REC20120405_MAR2012.PR1")));
    file.abre();
    QStringList expected = others;
    // The expected folder holds the five other files, the three live temporaries and the packed
    // one's temporary archive; the three leftovers are gone.
    expected << QFileInfo(writing.rutaTemporal()).fileName() << QFileInfo(file.rutaTemporal()).fileName()
             << QFileInfo(packed.rutaTemporal()).fileName() << QFileInfo(packed.rutaTemporalArchivo()).fileName();
    expected.sort();
    EXPECT_EQ(entries(dir), expected);

    // Each of the three can still commit, so the third abre took nothing from the other two.
    ASSERT_TRUE(writing.commit());
    ASSERT_TRUE(file.commit());
    ASSERT_TRUE(packed.commit());
}

// With an etiqueta (one database on one computer) the temporaries carry it,
// and only the leftovers of that etiqueta are removed: another database's,
// another computer's or an earlier build's stay, whole or not.
TEST(FicheroRemesa, AnEtiquetaRemovesOnlyItsOwnLeftovers)
{
    QTemporaryDir dir;
    const auto put = [&](const QString& name) { putLeftover(dir, name); };
    const QString propia = QStringLiteral("a1b2c3d4e5f6");
    put(QStringLiteral("00123_REC20120301_FEB2012.PR1.a1b2c3d4e5f6.Zz9Yy8.tmp"));
    put(QStringLiteral("00123_REC20120301_FEB2012.PR1.zip.a1b2c3d4e5f6.Qw3Er4.tmp"));
    const QStringList ajenos{QStringLiteral("00123_REC20120301_FEB2012.PR1.0f0f0f0f0f0f.Zz9Yy8.tmp"),
                             QStringLiteral("00123_REC20120301_FEB2012.PR1.zip.0f0f0f0f0f0f.Qw3Er4.tmp"),
                             QStringLiteral("00123_REC20120405_MAR2012.PR1.a1B2c3.tmp")};
    for (const QString& name : ajenos)
        put(name);

    I::FicheroRemesa file(dir.filePath(QStringLiteral("00123_REC20120405_MAR2012.PR1")));
    file.setEtiqueta(propia);
    file.abre();
    // The temporary's name is the final name, the etiqueta, six characters and ".tmp". The size is
    // compared with a placeholder of that shape.
    const QString temporal = QFileInfo(file.rutaTemporal()).fileName();
    EXPECT_TRUE(temporal.startsWith(QStringLiteral("00123_REC20120405_MAR2012.PR1.a1b2c3d4e5f6.")));
    EXPECT_EQ(temporal.size(), QStringLiteral("00123_REC20120405_MAR2012.PR1.a1b2c3d4e5f6.XXXXXX.tmp").size());
    // abre removed only the two leftovers that carry a1b2c3d4e5f6. The untagged leftover of this
    // very final name stays, and so do the other etiqueta's two.
    QStringList expected = ajenos;
    expected << temporal;
    expected.sort();
    EXPECT_EQ(entries(dir), expected);

    // Without one, what carries an etiqueta is not a leftover either.
    file.discard();
    // eliminaRestos is given an untagged path in the same folder. It removes the untagged leftover
    // even though that name is not X.PR1, and it keeps both tagged ones. discard has already
    // removed this file's own temporary.
    I::FicheroRemesa::eliminaRestos(dir.filePath(QStringLiteral("X.PR1")));
    expected = ajenos.mid(0, 2);
    EXPECT_EQ(entries(dir), expected);
}

TEST(FicheroRemesa, ThePackedFileAndItsArchiveTakeTheirNamesTogetherAtTheCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("00123_REC20120405_MAR2012.PR1"));
    const QStringList records{record(QStringLiteral("51")), record(QStringLiteral("53"))};
    {
        // The steps are abre, escribe, completa, empaqueta, then commit. Until commit, nothing
        // appears under a final name.
        I::FicheroRemesa file(path);
        file.abre();
        for (const QString& r : records)
            file.escribe(r);
        ASSERT_TRUE(file.completa());
        ASSERT_TRUE(file.empaqueta());
        // Complete and packed, both still under their temporary names.
        EXPECT_EQ(entries(dir), (QStringList{QFileInfo(file.rutaTemporal()).fileName(),
                                             QFileInfo(file.rutaTemporalArchivo()).fileName()}));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(entries(dir), (QStringList{QStringLiteral("00123_REC20120405_MAR2012.PR1"),
                                         QStringLiteral("00123_REC20120405_MAR2012.PR1.zip")}));
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.size(), 2 * 164);
    // The archive holds one entry, named like the final file without its folder, and that entry's
    // bytes equal the file's.
    EXPECT_EQ(platform::zipEntryNames(path + QStringLiteral(".zip")), QStringList{QStringLiteral("00123_REC20120405_MAR2012.PR1")});
    EXPECT_EQ(platform::readZipEntry(path + QStringLiteral(".zip"), QStringLiteral("00123_REC20120405_MAR2012.PR1")), bytes);

    // Discarded after packing: nothing of either is left.
    QDir(dir.path()).removeRecursively();
    // The folder is emptied and made again so the QTemporaryDir still owns an existing path.
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    {
        I::FicheroRemesa file(path);
        file.abre();
        file.escribe(records[0]);
        // Packing succeeds even without completa. Leaving the scope without commit then removes
        // both the temporary file and the temporary archive.
        ASSERT_TRUE(file.empaqueta());
    }
    EXPECT_TRUE(entries(dir).isEmpty());
}

// An archive whose bytes the disk does not take (here the file-size limit
// of the process, as a full disk refuses them): the packing fails and its
// empty temporary archive does not stay behind.
TEST(FicheroRemesa, AnArchiveTheDiskDoesNotTakeLeavesNoTemporaryArchive)
{
    QTemporaryDir dir;
    I::FicheroRemesa file(dir.filePath(QStringLiteral("00123_REC20120405_MAR2012.PR1")));
    file.abre();
    file.escribe(record(QStringLiteral("51")));
    ASSERT_TRUE(file.completa());
    // A file-size limit of 0 makes every write that would grow a file fail. SIGXFSZ is ignored so
    // that the failure comes back as an error from the write instead of ending the process.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit none = previous;
    none.rlim_cur = 0;
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    QString why;
    const bool packed = file.empaqueta(&why);
    // The limit and the signal handler are put back before any assertion, so a failed expectation
    // cannot leave the process unable to write.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(packed);
    EXPECT_FALSE(why.isEmpty());
    // Only the completed file's temporary remains. discard then removes it, which shows it is
    // still the object's own file.
    EXPECT_EQ(entries(dir), QStringList{QFileInfo(file.rutaTemporal()).fileName()});
    file.discard();
    EXPECT_TRUE(entries(dir).isEmpty());
}

TEST(FicheroRemesa, TheFinishedFileHasThePermissionsOfTheUmask)
{
    // For each mask, the finished file's mode must be 0666 with the mask's bits cleared. For
    // example, 027 gives 0640. The umask is restored before the ASSERT, so a failure cannot carry
    // the mask into later tests.
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
        QTemporaryDir dir;
        const mode_t before = ::umask(mask);
        const QString finalPath = dir.filePath(QStringLiteral("R.PR1"));
        I::FicheroRemesa file(finalPath);
        file.abre();
        file.escribe(record(QStringLiteral("51")));
        const bool committed = file.commit();
        ::umask(before);
        ASSERT_TRUE(committed);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(finalPath).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

// A file whose disk fills after `writes` writes, or whose close or rename
// fails.
class FicheroConFallos : public I::FicheroRemesa {
public:
    using FicheroRemesa::FicheroRemesa;
    // writesLeft counts escribeBytes calls. The call made when it is 0 or below fails, as a full
    // disk would.
    int writesLeft = 1000;
    bool closeFails = false;
    bool renameFails = false;

protected:
    bool escribeBytes(const QByteArray& bytes) override
    {
        if (writesLeft-- <= 0)
            return false;
        return FicheroRemesa::escribeBytes(bytes);
    }
    // The base cierra runs first, so the file really is closed even when closeFails reports a
    // failure.
    bool cierra() override { return FicheroRemesa::cierra() && !closeFails; }
    bool renombra(const QString& from, const QString& to) override
    {
        // With renameFails, the base rename is never called, so the temporary keeps its name.
        return !renameFails && FicheroRemesa::renombra(from, to);
    }
};

TEST(FicheroRemesa, FailuresKeepTheFinalNameAsItWas)
{
    struct Case {
        const char* what;
        int writesLeft;
        bool closeFails, renameFails;
    } cases[] = {{"disk full", 1, false, false}, {"close", 1000, true, false}, {"rename", 1000, false, true}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString finalPath = dir.filePath(QStringLiteral("R.PR1"));
        QFile old(finalPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
        old.close();

        FicheroConFallos file(finalPath);
        file.writesLeft = c.writesLeft;
        file.closeFails = c.closeFails;
        file.renameFails = c.renameFails;
        file.abre();
        file.escribe(record(QStringLiteral("51")));
        const int error = vbNumber([&] { file.escribe(record(QStringLiteral("53"))); });
        // writesLeft 1 marks the disk-full case: the first record passes and the second escribe
        // throws 57 without being counted. In the close and rename cases both records are written
        // and only commit fails. In every case the old content and the single final name remain.
        if (c.writesLeft == 1) {
            EXPECT_EQ(error, 57) << c.what;
            EXPECT_EQ(file.registrosEscritos(), 1) << c.what;
            file.discard();
        } else {
            EXPECT_EQ(error, 0) << c.what;
            EXPECT_FALSE(file.commit()) << c.what;
        }
        EXPECT_FALSE(file.confirmado()) << c.what;
        EXPECT_EQ(readAll(finalPath), QByteArray("anterior")) << c.what;
        EXPECT_EQ(entries(dir), QStringList{QStringLiteral("R.PR1")}) << c.what;
    }
}

} // namespace
