/*
 * Checks that ctiInstalaci picks the [IB] entries of Frin.set by position, with [TCP] and
 * [FIREBIRD] able to override them, then passes the result through zvolPohledy,
 * jmenoHlavniDatabaze and vychoziCil as the program does. zvolPohledy falls back to the program
 * folder when no server is named, the database name joins a prefix, the logical view and
 * data/base/frin.gdb, and the target drops the physical view's last character. trimControls, which
 * trims the views, is checked on its own.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "backup/instalace.h"
#include "components/trim.h"
#include "components/inifile.h"
#include "soubory.h"

// Reading data/Frin.set by position, choosing the folder views and composing
// the main database's name and the default target.
class TestInstalace : public QObject
{
    Q_OBJECT
private slots:
    void readsByPosition_data()
    {
        QTest::addColumn<QByteArray>("frin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("logView");
        QTest::addColumn<QString>("fyzView");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("target");

        // The program folder given to zvolPohledy; with no server named it becomes both views.
        const QString exe = QStringLiteral("/opt/kelpo/");
        const QString exeDb = QStringLiteral("/opt/kelpo/data/base/frin.gdb");
        const QString exeTarget = QStringLiteral("/opt/kelpo");

        QTest::newRow("two entries")
            << QByteArray("[IB]\r\nSYSDBA\r\nmasterkey\r\n")
            << "SYSDBA" << "masterkey" << exe << exe << exeDb << exeTarget;
        // Only the part before the first "=" is taken as the entry, so "heslo=x=y" gives password
        // "heslo".
        QTest::newRow("name=value counts the name only")
            << QByteArray("[IB]\r\nSYSDBA=ignored\r\nheslo=x=y\r\n")
            << "SYSDBA" << "heslo" << exe << exe << exeDb << exeTarget;
        QTest::newRow("section name in another case")
            << QByteArray("[ib]\r\nsysdba\r\ntajne\r\n")
            << "sysdba" << "tajne" << exe << exe << exeDb << exeTarget;
        // A third entry names a server; the fourth and fifth become the two views, trimmed, and
        // the sixth is the database name's prefix.
        QTest::newRow("server with both views, trimmed")
            << QByteArray("[IB]\r\nSYSDBA\r\nmasterkey\r\nsrv\r\n  /srv/kelpo/  \r\n/mnt/kelpo/\r\nsrv:\r\n")
            << "SYSDBA" << "masterkey" << "/srv/kelpo/" << "/mnt/kelpo/"
            << "srv:/srv/kelpo/data/base/frin.gdb" << "/mnt/kelpo";
        QTest::newRow("eight entries: seventh and eighth ignored")
            << QByteArray("[IB]\r\nu\r\np\r\nsrv\r\n/s/\r\n/f/\r\nhost:\r\nseventh\r\neighth\r\n")
            << "u" << "p" << "/s/" << "/f/" << "host:/s/data/base/frin.gdb" << "/f";
        // The view is joined without adding a separator ("/s" gives "/sdata/base/frin.gdb"), and
        // "/f" minus its last character gives the target "/".
        QTest::newRow("view without trailing separator joined as it stands")
            << QByteArray("[IB]\r\nu\r\np\r\nsrv\r\n/s\r\n/f\r\n")
            << "u" << "p" << "/s" << "/f" << "/sdata/base/frin.gdb" << "/";
        // With a server named but no views, both views are empty, the database name is the bare
        // relative part and the target is empty.
        QTest::newRow("server named but views missing")
            << QByteArray("[IB]\r\nu\r\np\r\nsrv\r\n")
            << "u" << "p" << "" << "" << "data/base/frin.gdb" << "";
        // The first [TCP] entry replaces the prefix and the first [FIREBIRD] entry replaces the
        // password; the second [TCP] entry is not used.
        QTest::newRow("TCP and FIREBIRD override prefix and password")
            << QByteArray("[IB]\r\nu\r\np\r\n[TCP]\r\nlocalhost/3050:\r\nother:\r\n"
                          "[FIREBIRD]\r\nfbpass\r\n")
            << "u" << "fbpass" << exe << exe << "localhost/3050:/opt/kelpo/data/base/frin.gdb"
            << exeTarget;
        QTest::newRow("no file at all") << QByteArray() << "" << "" << exe << exe << exeDb << exeTarget;
    }

    void readsByPosition()
    {
        QFETCH(QByteArray, frin);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, logView);
        QFETCH(QString, fyzView);
        QFETCH(QString, database);
        QFETCH(QString, target);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Frin.set"));
        // An empty row writes no file, so the IniFile reads from a path that does not exist.
        if (!frin.isEmpty())
            zapisSoubor(file, frin);
        const InstalaceNastaveni n = ctiInstalaci(IniFile(file));
        QCOMPARE(n.uzivjmeno, user);
        QCOMPARE(n.heslo, password);
        const PohledySlozky views = zvolPohledy(n, QStringLiteral("/opt/kelpo/"));
        QCOMPARE(views.GlLogCestaExe, logView);
        QCOMPARE(views.GlFyzCestaExe, fyzView);
        // Separators are normalised so the expected names hold whichever separator the platform
        // uses.
        QCOMPARE(QDir::fromNativeSeparators(jmenoHlavniDatabaze(n.tcpport, views.GlLogCestaExe)), database);
        QCOMPARE(vychoziCil(views.GlFyzCestaExe), target);
    }

    void defaultTargetDropsLastCharacter_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("target");
        QTest::newRow("drive") << "C:\\Prog\\" << "C:\\Prog";
        QTest::newRow("unc") << "\\\\host\\share\\prog\\" << "\\\\host\\share\\prog";
        // The last character is dropped whatever it is, so without a trailing separator a letter
        // of the name goes.
        QTest::newRow("no separator: a letter goes") << "/opt/kelpo" << "/opt/kelp";
        QTest::newRow("empty") << "" << "";
    }
    void defaultTargetDropsLastCharacter()
    {
        QFETCH(QString, view);
        QFETCH(QString, target);
        QCOMPARE(vychoziCil(view), target);
    }

    void trimRemovesControlCharacters()
    {
        // Blanks and control characters, \x1f included, are trimmed from both ends; an all-blank
        // string gives an empty QString, and the no-break space U+00A0 is kept.
        QCOMPARE(trimControls(QStringLiteral("\t \r\n /a b/ \x1f")), QStringLiteral("/a b/"));
        QCOMPARE(trimControls(QStringLiteral(" \t ")), QString());
        QCOMPARE(trimControls(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
    }
};

QTEST_GUILESS_MAIN(TestInstalace)
#include "tst_instalace.moc"
