/*
 * Checks the backup helpers from backup/archivace.h with Qt data-driven tests. Each _data slot
 * fills a table of inputs and expected results, and the slot of the same name fetches one row at a
 * time and compares. The rows cover the yyyyMMdd folder name and its join onto the target, and how
 * a database path becomes a source path. They also cover how an archive name is derived, rejected
 * or made distinct across companies. The last groups test the byte-length limit on paths, the
 * UTF-8 locale check and the built tool command, whose password travels only in the environment.
 */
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
        // The expected names are year, month and day zero-padded to eight digits. In the last row
        // both 3 and 4 would pass as a month, so a swapped day and month would fail.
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
        // QDir::separator() differs by platform, so each expected path is built from s rather than
        // a literal slash, and the rows hold on each system.
        const QString s = QDir::separator();
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dated");
        QTest::newRow("plain") << "/z/Zalohy" << "/z/Zalohy" + s + "20251209";
        QTest::newRow("one trailing separator dropped") << "/z/Zalohy" + s << "/z/Zalohy" + s + "20251209";
        // Only one trailing separator is removed: "/z/Zalohy" plus two separators keeps one, and
        // the join then adds a second before the date.
        QTest::newRow("only one of two dropped")
            << "/z/Zalohy" + s + s << "/z/Zalohy" + s + s + "20251209";
        // Spaces and the tab at both ends are trimmed before the trailing separator is checked.
        QTest::newRow("blanks trimmed") << "  /z/Zalohy \t" << "/z/Zalohy" + s + "20251209";
        // A lone separator is dropped and added back by the join, so the result is one separator
        // plus the date, not two.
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
        // A path with a drive letter or a "server:" prefix comes back unchanged. Any other path is
        // appended to "/prog/" by plain concatenation, with no change of separators or case, so
        // even a UNC path gets the prefix.
        QTest::newRow("drive path unchanged") << "D:\\DATA\\FIRMA1\\frin.gdb" << "D:\\DATA\\FIRMA1\\frin.gdb";
        QTest::newRow("server path unchanged")
            << "server:D:\\DATA\\FIRMA3\\KELPO.GDB" << "server:D:\\DATA\\FIRMA3\\KELPO.GDB";
        QTest::newRow("relative joined, case kept") << "data\\firma2\\Frin.Gdb" << "/prog/data\\firma2\\Frin.Gdb";
        QTest::newRow("unc joined as it stands") << "\\\\host\\x\\frin.gdb" << "/prog/\\\\host\\x\\frin.gdb";
        QTest::newRow("relative with slashes") << "firmy/alfa/frin.gdb" << "/prog/firmy/alfa/frin.gdb";
#ifndef Q_OS_WIN
        // This row exists only off Windows, where a leading slash marks an absolute path that must
        // not be joined.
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
        // The folder directly holding frin.gdb or kelpo.gdb, matched in any case, becomes co in
        // upper case, and cil is co plus ".gbk".
        QTest::newRow("drive path") << "D:\\DATA\\FIRMA1\\frin.gdb" << "FIRMA1" << "FIRMA1.gbk" << true;
        QTest::newRow("relative, mixed case") << "data\\firma2\\Frin.Gdb" << "FIRMA2" << "FIRMA2.gbk" << true;
        QTest::newRow("server and KELPO") << "server:D:\\DATA\\FIRMA3\\KELPO.GDB" << "FIRMA3" << "FIRMA3.gbk" << true;
        // Only the letters a to z are upper-cased, so "účetní" becomes "účETNí" with its accented
        // letters unchanged.
        QTest::newRow("diacritics keep their case") << "data\\účetní\\frin.gdb" << "účETNí" << "účETNí.gbk" << true;
        QTest::newRow("forward slashes") << "/srv/kelpo/firmy/alfa/frin.gdb" << "ALFA" << "ALFA.gbk" << true;
        QTest::newRow("mixed separators") << "data/firmy\\beta/kelpo.gdb" << "BETA" << "BETA.gbk" << true;
        // When the file is neither of the two, co is the whole path upper-cased and cil stays
        // empty.
        QTest::newRow("neither file") << "D:\\DATA\\x.fdb" << "D:\\DATA\\X.FDB" << "" << false;
        QTest::newRow("no folder") << "frin.gdb" << "" << ".gbk" << false;
        // Here co is empty and cil is just ".gbk", which bezpecnyZaklad rejects.
        QTest::newRow("folder named like the second file")
            << "D:\\KELPO.GDB\\FRIN.GDB" << "" << ".gbk" << false;
        // ".", "..", and an empty name from "//" still yield a cil. They are marked unsafe rather
        // than dropped, so these rows expect both the name and the rejection.
        QTest::newRow("dot dot") << "data\\..\\frin.gdb" << ".." << "...gbk" << false;
        QString deep = QStringLiteral("C:");
        for (int i = 0; i < 40; ++i)
            deep += QStringLiteral("\\d%1").arg(i);
        // Depth does not matter: only the last folder counts, so forty levels give "D39".
        QTest::newRow("40 folders deep") << deep + "\\frin.gdb" << "D39" << "D39.gbk" << true;
        QTest::newRow("absolute POSIX, 25 deep")
            << QStringLiteral("/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/rok/frin.gdb") << "ROK"
            << "ROK.gbk" << true;
        QTest::newRow("dot") << "data/./frin.gdb" << "." << "..gbk" << false;
        QTest::newRow("empty folder name") << "data//frin.gdb" << "" << ".gbk" << false;
    }
    void archiveName()
    {
        QFETCH(QString, cesta);
        QFETCH(QString, co);
        QFETCH(QString, cil);
        QFETCH(bool, safe);
        // Safety is checked on co apart from cil, so a row can record a name that is built and
        // also rejected.
        const NazevArchivu n = odvodNazevArchivu(cesta);
        QCOMPARE(n.co, co);
        QCOMPARE(n.cil, cil);
        QCOMPARE(bezpecnyZaklad(n.co), safe);
    }

    // Companies whose folders share a name: the first in the list keeps the
    // name, later ones take their number; names never depend on ticks, and
    // a generated name never takes another company's own name.
    void archiveNamesAreDistinct_data()
    {
        QTest::addColumn<QStringList>("cesty");
        QTest::addColumn<QStringList>("cisla");
        QTest::addColumn<QStringList>("nazvy");
        QTest::newRow("no collision")
            << QStringList{"firmy/alfa/frin.gdb", "firmy/beta/kelpo.gdb"} << QStringList{"1", "2"}
            << QStringList{"ALFA.gbk", "BETA.gbk"};
        // The first company in list order keeps "ROK". A later one adds "_" and its own number,
        // giving "ROK_7", not "ROK_2".
        QTest::newRow("two of one name")
            << QStringList{"firmy/alfa/rok/frin.gdb", "firmy/beta/rok/frin.gdb"} << QStringList{"3", "7"}
            << QStringList{"ROK.gbk", "ROK_7.gbk"};
        // Names are compared after upper-casing, so "Rok", "rok" and "ROK" collide.
        QTest::newRow("case of a to z does not tell apart")
            << QStringList{"a/Rok/frin.gdb", "b/rok/FRIN.GDB", "c/ROK/kelpo.gdb"} << QStringList{"1", "2", "3"}
            << QStringList{"ROK.gbk", "ROK_2.gbk", "ROK_3.gbk"};
        // Trace: a keeps ROK. For b, ROK_2 is already c's own name, so b gets ROK_2_2, while c
        // keeps ROK_2. Own names are reserved before any suffix is given.
        QTest::newRow("a generated name is another's own")
            << QStringList{"a/rok/frin.gdb", "b/rok/frin.gdb", "c/rok_2/frin.gdb"} << QStringList{"1", "2", "3"}
            << QStringList{"ROK.gbk", "ROK_2_2.gbk", "ROK_2.gbk"};
        // Empty and unsafe names are never renamed, so the two "...gbk" stay duplicated.
        // "b/frin.gdb" keeps B, and "e/b/frin.gdb" becomes B_6.
        QTest::newRow("neither file and unsafe names take part in nothing")
            << QStringList{"a/x.fdb", "frin.gdb", "b/frin.gdb", "c/../frin.gdb", "d/../frin.gdb", "e/b/frin.gdb"}
            << QStringList{"1", "2", "3", "4", "5", "6"}
            << QStringList{"", ".gbk", "B.gbk", "...gbk", "...gbk", "B_6.gbk"};
        // An empty number still adds the underscore, giving "ROK_.gbk".
        QTest::newRow("number missing") << QStringList{"a/rok/frin.gdb", "b/rok/frin.gdb"}
                                        << QStringList{"1", ""} << QStringList{"ROK.gbk", "ROK_.gbk"};
    }
    void archiveNamesAreDistinct()
    {
        QFETCH(QStringList, cesty);
        QFETCH(QStringList, cisla);
        QFETCH(QStringList, nazvy);
        QList<FirmaRadek> firmy;
        for (qsizetype i = 0; i < cesty.size(); ++i)
            firmy.append({QStringLiteral("Firma"), cesty.at(i), cisla.at(i)});
        const QList<NazevArchivu> dane = nazvyArchivu(firmy);
        QStringList cile;
        for (qsizetype i = 0; i < dane.size(); ++i) {
            cile << dane.at(i).cil;
            // Every non-empty cil must equal co plus ".gbk", so a suffix changes co as well as the
            // file name.
            if (!dane.at(i).cil.isEmpty())
                QCOMPARE(dane.at(i).cil, dane.at(i).co + QStringLiteral(".gbk"));
        }
        QCOMPARE(cile, nazvy);
    }

    void pathLengthAsGbakRecordsIt_data()
    {
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<bool>("dlouha");
        // Length is counted in UTF-8 bytes, with 256 or more counting as too long.
        QTest::newRow("255 bytes") << QString(255, u'a') << false;
        QTest::newRow("256 bytes") << QString(256, u'a') << true;
        // 128 letters of two bytes each: 256 bytes in 128 characters.
        QTest::newRow("Czech letters count twice") << QString(128, u'ř') << true;
        // 127 letters of two bytes plus one ASCII letter make 255 bytes, just under the limit.
        QTest::newRow("127 Czech letters and one more") << QString(127, u'ř') + u'a' << false;
    }
    void pathLengthAsGbakRecordsIt()
    {
        QFETCH(QString, cesta);
        QFETCH(bool, dlouha);
        QCOMPARE(cestaPrilisDlouha(cesta), dlouha);
    }

    void utf8Environment_data()
    {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcCtype");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("utf8");
        // LC_ALL decides if set, otherwise LC_CTYPE, otherwise LANG. C and POSIX count as not
        // UTF-8, and so does nothing set.
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("C") << QByteArray("C") << QByteArray() << QByteArray() << false;
        QTest::newRow("POSIX in LANG") << QByteArray() << QByteArray() << QByteArray("POSIX") << false;
        QTest::newRow("C.UTF-8 in LANG") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << true;
        QTest::newRow("LC_ALL over LANG") << QByteArray("C") << QByteArray() << QByteArray("C.UTF-8") << false;
        QTest::newRow("LC_CTYPE over LANG") << QByteArray() << QByteArray("C.UTF-8") << QByteArray("C") << true;
        // A UTF-8 name alone is not enough: a locale that is not installed gives false.
        QTest::newRow("locale not installed")
            << QByteArray("xx_NOWHERE.UTF-8") << QByteArray() << QByteArray() << false;
    }
    void utf8Environment()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcCtype);
        QFETCH(QByteArray, lang);
        QFETCH(bool, utf8);
        QCOMPARE(utf8Prostredi(lcAll, lcCtype, lang), utf8);
    }

    void toolGetsUtf8OnlyWhenNeeded()
    {
        // The arguments are the program folder, user, password, source, archive and whether the
        // environment is already UTF-8.
        const auto prostredi = [](bool utf8) {
            return sestavPrikaz(QStringLiteral("/prog/"), QStringLiteral("SYSDBA"), QStringLiteral("x"),
                                QStringLiteral("/d/frin.gdb"), QStringLiteral("/z/A.gbk"), utf8)
                .prostredi;
        };
        QVERIFY(!prostredi(true).contains(QStringLiteral("LC_ALL")));
        // LC_ALL=C.UTF-8 is added only when the environment is not UTF-8. ISC_PASSWORD carries the
        // password either way.
        QCOMPARE(prostredi(false).value(QStringLiteral("LC_ALL")), QStringLiteral("C.UTF-8"));
        QCOMPARE(prostredi(false).value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("x"));
    }

    void commandKeepsPasswordOutOfArguments()
    {
        // The user with a space, the accented password and the source with quotes check that each
        // value stays one list item, never split or re-quoted.
        const PrikazZalohy p = sestavPrikaz(QStringLiteral("/prog/"), QStringLiteral("ADMIN X"),
                                            QStringLiteral("tajné heslo"),
                                            QStringLiteral("/data/\"a b\"/frin.gdb"),
                                            QStringLiteral("/z/20251209/A B.gbk"), true);
        QCOMPARE(p.program, QStringLiteral("/prog/") + nazevNastroje());
        QCOMPARE(p.argumenty, QStringList({"-b", "-user", "ADMIN X", "/data/\"a b\"/frin.gdb",
                                           "/z/20251209/A B.gbk"}));
        QCOMPARE(p.prostredi.value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("tajné heslo"));
        // prikaz is the argument text without the program, and exesparametrem is the program
        // followed by that same text. Neither may contain the password or a -password option.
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
