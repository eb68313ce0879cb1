#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "backup/novyarchiv.h"
#include "soubory.h"

// The new archive beside the earlier one: temporary names, what interrupted
// runs leave behind, and the one-step replacement.
class TestNovyArchiv : public QObject
{
    Q_OBJECT
private slots:
    void temporaryNamesBelongToTheirArchive()
    {
        const QString archiv = QStringLiteral("/z/20261212/ALFA.gbk");
        const QString a = docasnyNazev(archiv);
        const QString b = docasnyNazev(archiv);
        QVERIFY(a != b);
        QVERIFY(jeDocasnyNazev(a, archiv));
        QVERIFY(jeDocasnyNazev(QStringLiteral("ALFA.gbk.x1.tmp"), QStringLiteral("ALFA.gbk")));
        QVERIFY(!jeDocasnyNazev(QStringLiteral("ALFA.gbk"), QStringLiteral("ALFA.gbk")));
        QVERIFY(!jeDocasnyNazev(QStringLiteral("ALFA.gbk..tmp"), QStringLiteral("ALFA.gbk")));
        QVERIFY(!jeDocasnyNazev(QStringLiteral("ALFAB.gbk.x1.tmp"), QStringLiteral("ALFA.gbk")));
        QVERIFY(!jeDocasnyNazev(QStringLiteral("ALFA.gbk.puvodni"), QStringLiteral("ALFA.gbk")));
        QVERIFY(!jeDocasnyNazev(QStringLiteral("ALFA_2.gbk.x1.tmp"), QStringLiteral("ALFA.gbk")));
    }

    // Temporary files of this archive go, other companies' files and the
    // archive stay; a set-aside earlier archive comes back under its name.
    void leftoversOfInterruptedRuns()
    {
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        zapisSoubor(archiv, "half-written");
        zapisSoubor(archiv + QStringLiteral(".puvodni"), "earlier archive");
        zapisSoubor(archiv + QStringLiteral(".k3j9.tmp"), "partial");
        zapisSoubor(archiv + QStringLiteral(".zz.tmp"), "partial");
        for (const char *jine : {"ALFA_2.gbk.k3j9.tmp", "BETA.gbk.k3j9.tmp", "ALFA.rar", "ALFA.gbk.tmp"})
            zapisSoubor(dir.filePath(QLatin1String(jine)), "other");

        uklidPozustatky(archiv);

        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier archive"));
        QCOMPARE(obsahSlozky(dir.path()), (QStringList{"ALFA.gbk", "ALFA.gbk.tmp", "ALFA.rar",
                                                 "ALFA_2.gbk.k3j9.tmp", "BETA.gbk.k3j9.tmp"}));
        // Nothing left: nothing changes.
        uklidPozustatky(archiv);
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier archive"));
    }

    void finishedArchiveReplacesTheEarlierOne_data()
    {
        QTest::addColumn<bool>("drivejsi");
        QTest::newRow("over an earlier archive") << true;
        QTest::newRow("first archive") << false;
    }
    void finishedArchiveReplacesTheEarlierOne()
    {
        QFETCH(bool, drivejsi);
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        if (drivejsi)
            zapisSoubor(archiv, "earlier");
        const QString docasny = docasnyNazev(archiv);
        zapisSoubor(docasny, "new archive");
        QVERIFY(dokonciArchiv(docasny, archiv));
        QCOMPARE(obsahSouboru(archiv), QByteArray("new archive"));
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk"});
    }

    // A failed replacement leaves the archive's name as it was.
    void failedReplacementKeepsTheArchive()
    {
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        zapisSoubor(archiv, "earlier");
        QVERIFY(!dokonciArchiv(archiv + QStringLiteral(".chybi.tmp"), archiv));
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier"));

        // No backup is empty: a tool that wrote nothing made no archive.
        const QString prazdny = docasnyNazev(archiv);
        zapisSoubor(prazdny, QByteArray());
        QVERIFY(!dokonciArchiv(prazdny, archiv));
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier"));

        // A folder under the archive's name cannot be replaced by a file.
        const QString slozka = dir.filePath(QStringLiteral("BETA.gbk"));
        QVERIFY(QDir().mkpath(slozka + QStringLiteral("/uvnitr")));
        const QString docasny = docasnyNazev(slozka);
        zapisSoubor(docasny, "new");
        QVERIFY(!dokonciArchiv(docasny, slozka));
        QVERIFY(QFileInfo(slozka + QStringLiteral("/uvnitr")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestNovyArchiv)
#include "tst_novyarchiv.moc"
