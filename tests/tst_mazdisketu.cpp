/*
 * Checks cestyKeSmazani, which forms one path per extension in a fixed table from a trimmed folder
 * and a base name and forms none for inputs that could point outside the folder. It also checks
 * smazStareArchivy, which deletes the formed paths present as files and returns the new archive's
 * file name, the base name plus ".gbk". Real deletions run in temporary folders and are judged by
 * listing what is left with obsahSlozky.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "backup/mazdisketu.h"
#include "soubory.h"

namespace {

// The 23 extensions in the order the formed paths must follow.
const QStringList extensions = {
    ".rar", ".r00", ".r01", ".r02", ".r03", ".r04", ".r05", ".r06",
    ".r07", ".r08", ".r09", ".arj", ".a00", ".a01", ".a02", ".a03",
    ".a04", ".a05", ".a06", ".a07", ".a08", ".a09", ".gbk",
};

} // namespace

class TestMazdisketu : public QObject
{
    Q_OBJECT
private slots:
    void pathsFollowTheTable();
    void folderIsTrimmed_data();
    void folderIsTrimmed();
    void noPathsOutsideTheFolder_data();
    void noPathsOutsideTheFolder();
    void deletesOnlyTheFormedNames();
    void folderOfAnArchiveNameIsPassedOver();
    void nothingPresentChangesNothing();
    void unsafeBaseNameDeletesNothing();
};

void TestMazdisketu::pathsFollowTheTable()
{
    const QString sep = QDir::separator();
    const QStringList paths = cestyKeSmazani(QStringLiteral("/zal/20250709"), QStringLiteral("FIRMA1"));
    QCOMPARE(paths.size(), 23);
    QCOMPARE(paths.first(), "/zal/20250709" + sep + "FIRMA1.rar");
    QCOMPARE(paths.last(), "/zal/20250709" + sep + "FIRMA1.gbk");
    for (int i = 0; i < extensions.size(); ++i)
        QCOMPARE(paths.at(i), "/zal/20250709" + sep + "FIRMA1" + extensions.at(i));
    // A folder that does not exist raises no error; the archive name is still returned.
    QCOMPARE(smazStareArchivy(QStringLiteral("/nonexistent-trevson/20250709"), QStringLiteral("FIRMA1")),
             QStringLiteral("FIRMA1.gbk"));
}

void TestMazdisketu::folderIsTrimmed_data()
{
    QTest::addColumn<QString>("kamDir");
    QTest::addColumn<QString>("folder");
    QTest::newRow("blanks") << "  /zal/20250709  " << "/zal/20250709";
    QTest::newRow("tab and newline") << "\t/zal/20250709\r\n" << "/zal/20250709";
    // Control characters at the ends are trimmed like blanks.
    QTest::newRow("control characters") << "\x01/zal/20250709\x1f" << "/zal/20250709";
    // U+00A0 is not trimmed, so it stays part of the folder.
    QTest::newRow("no-break space is no blank") << QStringLiteral("/zal/20250709\u00A0")
                                                << QStringLiteral("/zal/20250709\u00A0");
    QTest::newRow("inner blank kept") << " /zal/a b " << "/zal/a b";
}

void TestMazdisketu::folderIsTrimmed()
{
    QFETCH(QString, kamDir);
    QFETCH(QString, folder);
    const QStringList paths = cestyKeSmazani(kamDir, QStringLiteral("ABC"));
    QCOMPARE(paths.size(), 23);
    for (int i = 0; i < extensions.size(); ++i)
        QCOMPARE(paths.at(i), folder + QDir::separator() + "ABC" + extensions.at(i));
}

void TestMazdisketu::noPathsOutsideTheFolder_data()
{
    QTest::addColumn<QString>("kamDir");
    QTest::addColumn<QString>("co");
    // Each row must form no paths at all: an empty or blank folder would point at the root, and
    // the base names reach up, are absolute or are empty.
    QTest::newRow("empty folder would mean the root") << "" << "ABC";
    QTest::newRow("blank folder") << " \t " << "ABC";
    QTest::newRow("empty base name") << "/zal/20250709" << "";
    QTest::newRow("parent by slash") << "/zal/20250709" << "../ABC";
    QTest::newRow("parent by backslash") << "/zal/20250709" << "..\\ABC";
    QTest::newRow("absolute name") << "/zal/20250709" << "/etc/ABC";
}

void TestMazdisketu::noPathsOutsideTheFolder()
{
    QFETCH(QString, kamDir);
    QFETCH(QString, co);
    QVERIFY(cestyKeSmazani(kamDir, co).isEmpty());
}

void TestMazdisketu::deletesOnlyTheFormedNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &ext : extensions)
        zapisSoubor(dir.filePath("ABC" + ext), "x");
    // Near misses that must survive: other base names, extensions outside the table, an extra
    // suffix, no extension, an empty base, and a prefix before the base.
    const QStringList others = {
        "ABCD.rar", "AB.gbk", "XYZ.gbk", "ABC.r10", "ABC.a10", "ABC.zip",
        "ABC.rar.bak", "ABC", ".gbk", "xABC.arj",
    };
    for (const QString &name : others)
        zapisSoubor(dir.filePath(name), "x");

    // The folder comes padded with blanks, a tab and a newline, so smazStareArchivy trims it the
    // same way as cestyKeSmazani.
    const QString cil = smazStareArchivy("  " + dir.path() + "\t\n", QStringLiteral("ABC"));

    QCOMPARE(cil, QStringLiteral("ABC.gbk"));
    // The archive itself is replaced by the new one, not deleted.
    QStringList left = others + QStringList{"ABC.gbk"};
    left.sort();
    QCOMPARE(obsahSlozky(dir.path()), left);
}

// A name that cannot be deleted (here a folder: a file deletion never removes
// one) stays, and the names after it in the table are still deleted.
void TestMazdisketu::folderOfAnArchiveNameIsPassedOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &ext : extensions) {
        if (ext == QLatin1String(".a03"))
            QVERIFY(QDir(dir.path()).mkdir("ABC.a03"));
        else
            zapisSoubor(dir.filePath("ABC" + ext), "x");
    }
    zapisSoubor(dir.filePath("ABC.a03/inside.gbk"), "x");

    // The folder in the middle of the table does not stop the deletion of the names after it.
    QCOMPARE(smazStareArchivy(dir.path(), QStringLiteral("ABC")), QStringLiteral("ABC.gbk"));

    QCOMPARE(obsahSlozky(dir.path()), (QStringList{"ABC.a03", "ABC.gbk"}));
    QVERIFY(QFileInfo(dir.filePath("ABC.a03")).isDir());
    // The folder's content is untouched.
    QCOMPARE(obsahSlozky(dir.filePath("ABC.a03")), QStringList{"inside.gbk"});
}

void TestMazdisketu::nothingPresentChangesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    zapisSoubor(dir.filePath("JINA.gbk"), "x");
    zapisSoubor(dir.filePath("JINA.rar"), "x");

    // Files with another base name stay, and the returned name does not depend on what was found.
    QCOMPARE(smazStareArchivy(dir.path(), QStringLiteral("ABC")), QStringLiteral("ABC.gbk"));
    QCOMPARE(obsahSlozky(dir.path()), (QStringList{"JINA.gbk", "JINA.rar"}));

    // A dated folder that does not exist is passed over as well.
    QCOMPARE(smazStareArchivy(dir.filePath("chybi"), QStringLiteral("ABC")), QStringLiteral("ABC.gbk"));
    QCOMPARE(obsahSlozky(dir.path()), (QStringList{"JINA.gbk", "JINA.rar"}));
}

void TestMazdisketu::unsafeBaseNameDeletesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("20250709"));
    zapisSoubor(dir.filePath("ABC.gbk"), "x");
    zapisSoubor(dir.filePath("20250709/.gbk"), "x");
    zapisSoubor(dir.filePath("20250709/.rar"), "x");
    const QString dated = dir.filePath("20250709");

    // Both unsafe base names still return base plus ".gbk" but delete nothing: ABC.gbk in the
    // parent folder and .gbk and .rar in the dated folder all remain.
    QCOMPARE(smazStareArchivy(dated, QStringLiteral("../ABC")), QStringLiteral("../ABC.gbk"));
    QCOMPARE(smazStareArchivy(dated, QString()), QStringLiteral(".gbk"));

    QVERIFY(QFile::exists(dir.filePath("ABC.gbk")));
    QCOMPARE(obsahSlozky(dated), (QStringList{".gbk", ".rar"}));
}

QTEST_GUILESS_MAIN(TestMazdisketu)
#include "tst_mazdisketu.moc"
