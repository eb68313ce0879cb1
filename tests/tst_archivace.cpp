#include <QDir>
#include <QTest>

#include "backup/archivace.h"

// The plain steps of a run: dated folder, source path, archive name, command.
class TestArchivace : public QObject
{
    Q_OBJECT
private slots:
    void dateFolderIsAlwaysToday_data()
    {
        QTest::addColumn<QDate>("dnes");
        QTest::addColumn<QString>("dn");
        QTest::newRow("9 December 2025") << QDate(2025, 12, 9) << "20251209";
        QTest::newRow("new year") << QDate(2026, 1, 1) << "20260101";
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "20280229";
        QTest::newRow("day and month both <= 12") << QDate(2026, 3, 4) << "20260304";
    }
    void dateFolderIsAlwaysToday()
    {
        QFETCH(QDate, dnes);
        QFETCH(QString, dn);
        QCOMPARE(nazevDatovaneSlozky(dnes), dn);
    }

    void datedFolderPath_data()
    {
        const QString s = QDir::separator();
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dated");
        QTest::newRow("plain") << "/z/Zalohy" << "/z/Zalohy" + s + "20251209";
        QTest::newRow("one trailing separator dropped") << "/z/Zalohy" + s << "/z/Zalohy" + s + "20251209";
        QTest::newRow("only one of two dropped")
            << "/z/Zalohy" + s + s << "/z/Zalohy" + s + s + "20251209";
        QTest::newRow("blanks trimmed") << "  /z/Zalohy \t" << "/z/Zalohy" + s + "20251209";
        QTest::newRow("root") << s << s + "20251209";
    }
    void datedFolderPath()
    {
        QFETCH(QString, target);
        QFETCH(QString, dated);
        QCOMPARE(datovanaSlozka(target, QStringLiteral("20251209")), dated);
    }

    void sourcePath_data()
    {
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("source");
        QTest::newRow("drive path unchanged") << "D:\\DATA\\FIRMA1\\frin.gdb" << "D:\\DATA\\FIRMA1\\frin.gdb";
        QTest::newRow("server path unchanged")
            << "server:D:\\DATA\\FIRMA3\\KELPO.GDB" << "server:D:\\DATA\\FIRMA3\\KELPO.GDB";
        QTest::newRow("relative joined, case kept") << "data\\firma2\\Frin.Gdb" << "/prog/data\\firma2\\Frin.Gdb";
        QTest::newRow("unc joined as it stands") << "\\\\host\\x\\frin.gdb" << "/prog/\\\\host\\x\\frin.gdb";
        QTest::newRow("relative with slashes") << "firmy/alfa/frin.gdb" << "/prog/firmy/alfa/frin.gdb";
#ifndef Q_OS_WIN
        QTest::newRow("absolute POSIX unchanged") << "/srv/firmy/frin.gdb" << "/srv/firmy/frin.gdb";
#endif
    }
    void sourcePath()
    {
        QFETCH(QString, co);
        QFETCH(QString, source);
        QCOMPARE(zdrojovaCesta(co, QStringLiteral("/prog/")), source);
    }

    void archiveName_data()
    {
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("cil");
        QTest::addColumn<bool>("safe");
        QTest::newRow("drive path") << "D:\\DATA\\FIRMA1\\frin.gdb" << "FIRMA1" << "FIRMA1.gbk" << true;
        QTest::newRow("relative, mixed case") << "data\\firma2\\Frin.Gdb" << "FIRMA2" << "FIRMA2.gbk" << true;
        QTest::newRow("server and KELPO") << "server:D:\\DATA\\FIRMA3\\KELPO.GDB" << "FIRMA3" << "FIRMA3.gbk" << true;
        QTest::newRow("diacritics keep their case") << "data\\účetní\\frin.gdb" << "účETNí" << "účETNí.gbk" << true;
        QTest::newRow("forward slashes") << "/srv/kelpo/firmy/alfa/frin.gdb" << "ALFA" << "ALFA.gbk" << true;
        QTest::newRow("mixed separators") << "data/firmy\\beta/kelpo.gdb" << "BETA" << "BETA.gbk" << true;
        QTest::newRow("neither file") << "D:\\DATA\\x.fdb" << "D:\\DATA\\X.FDB" << "" << false;
        QTest::newRow("no folder") << "frin.gdb" << "" << ".gbk" << false;
        QTest::newRow("folder named like the second file")
            << "D:\\KELPO.GDB\\FRIN.GDB" << "" << ".gbk" << false;
        QTest::newRow("dot dot") << "data\\..\\frin.gdb" << ".." << "...gbk" << false;
        QString deep = QStringLiteral("C:");
        for (int i = 0; i < 21; ++i)
            deep += QStringLiteral("\\d%1").arg(i);
        QTest::newRow("21 separators leave one") << deep + "\\frin.gdb" << "D19\\D20" << "D19\\D20.gbk" << false;
    }
    void archiveName()
    {
        QFETCH(QString, cesta);
        QFETCH(QString, co);
        QFETCH(QString, cil);
        QFETCH(bool, safe);
        const NazevArchivu n = odvodNazevArchivu(cesta);
        QCOMPARE(n.co, co);
        QCOMPARE(n.cil, cil);
        QCOMPARE(bezpecnyZaklad(n.co), safe);
    }

    void commandKeepsPasswordOutOfArguments()
    {
        const PrikazZalohy p = sestavPrikaz(QStringLiteral("/prog/"), QStringLiteral("ADMIN X"),
                                            QStringLiteral("tajné heslo"),
                                            QStringLiteral("/data/\"a b\"/frin.gdb"),
                                            QStringLiteral("/z/20251209/A B.gbk"));
        QCOMPARE(p.program, QStringLiteral("/prog/") + nazevNastroje());
        QCOMPARE(p.argumenty, QStringList({"-b", "-user", "ADMIN X", "/data/\"a b\"/frin.gdb",
                                           "/z/20251209/A B.gbk"}));
        QCOMPARE(p.prostredi.value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("tajné heslo"));
        QVERIFY(!p.prikaz.contains(QStringLiteral("tajné")));
        QVERIFY(!p.exesparametrem.contains(QStringLiteral("tajné")));
        QVERIFY(!p.prikaz.contains(QStringLiteral("-password")));
        QVERIFY(p.prikaz.startsWith(QStringLiteral("-b -user ")));
        QVERIFY(p.exesparametrem.startsWith(p.program + QStringLiteral(" -b -user ")));
        QVERIFY(p.exesparametrem.endsWith(p.prikaz));
    }
};

QTEST_GUILESS_MAIN(TestArchivace)
#include "tst_archivace.moc"
