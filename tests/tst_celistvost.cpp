#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include "backup/frzaloha.h"
#include "components/application.h"
#include "components/checklistbox.h"
#include "checklists.h"
#include "fixture.h"
#include "testmain.h"
#include "zalohovani.h"

namespace {

const QString bezReci = QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n");

} // namespace

// Archives that are reported done restore, and no archive is lost: killed
// runs, failing tools, odd company tables, no terminal, no locale. Real gbak
// and real embedded databases wherever the fault lives in gbak.
class TestCelistvost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
        QApplication::setQuitOnLastWindowClosed(false);
        SetTerminateHandler([] {});
    }

    // Killed while the tool writes, then a run whose backup fails: the
    // earlier archive is still there byte for byte; a later good run leaves
    // the new archive and nothing else.
    void interruptedRunNeverCostsTheEarlierArchive()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}}, bezReci);
        const QString db = i.inst.path(QStringLiteral("firmy/alfa/frin.gdb"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 3, QStringLiteral("alfa"));
        const QString archiv = i.archivFirmy(QStringLiteral("ALFA"));
        QVERIFY(QDir().mkpath(i.datovana()));
        QCOMPARE(QProcess::execute(firebirdGbak(), {"-b", "-user", "SYSDBA", db, archiv}), 0);
        const QByteArray drivejsi = obsahSouboru(archiv);
        QCOMPARE(restoreArchiveRows(archiv).size(), 3);

        // The real gbak, slowed down: its first bytes reach the tool's file,
        // then the tool waits as a long backup does.
        const QString pid = i.inst.path(QStringLiteral("tool.pid"));
        const QString zacal = i.inst.path(QStringLiteral("zacal"));
        i.nastroj(QStringLiteral("echo $$ > '%1'\n"
                                 "'%2' -b -user \"$3\" \"$4\" stdout | "
                                 "{ head -c 400 > \"$5\"; touch '%3'; sleep 60; cat >> \"$5\"; }\n")
                      .arg(pid, firebirdGbak(), zacal)
                      .toUtf8());
        QProcess program;
        i.spustProgram(program);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(zacal), 30000);
        // Power gone: program and tool die at once.
        ::kill(pid_t(program.processId()), SIGKILL);
        const int nastroj = QString::fromUtf8(obsahSouboru(pid)).trimmed().toInt();
        QVERIFY(nastroj > 1);
        ::kill(-nastroj, SIGKILL);
        QVERIFY(program.waitForFinished(10000));

        QCOMPARE(obsahSouboru(archiv), drivejsi);
        const QStringList poPreruseni = i.obsahDatovane();
        QCOMPARE(poPreruseni.size(), 2);
        QVERIFY2(poPreruseni.at(1).startsWith(QStringLiteral("ALFA.gbk.")), qPrintable(poPreruseni.at(1)));

        // The next run's tool writes part of its file and fails.
        i.nastroj("for last; do :; done\necho partial > \"$last\"\nexit 1\n");
        {
            Odpovedi odpovedi;
            TFrZaloha w(i.inst.root());
            QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
        }
        QCOMPARE(obsahSouboru(archiv), drivejsi);
        QCOMPARE(restoreArchiveRows(archiv).size(), 3);
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk"}));

        // A good run with the real gbak: the new archive, nothing else.
        i.inst.linkGbak();
        runIsql(QStringLiteral("connect '%1' user 'SYSDBA';\ninsert into data values (4, 'alfa 4');\ncommit;\n")
                    .arg(db));
        {
            Odpovedi odpovedi;
            TFrZaloha w(i.inst.root());
            QCOMPARE(odpovedi.titulky(), QStringList());
        }
        QCOMPARE(restoreArchiveRows(archiv), QStringList({"alfa 1", "alfa 2", "alfa 3", "alfa 4"}));
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk"}));
    }

    void twoCopiesIntoOneTarget_data()
    {
        QTest::addColumn<bool>("dveInstalace");
        QTest::newRow("one installation") << false;
        QTest::newRow("two installations, one target") << true;
    }
    // Two copies back up into one target at once: a scheduled run while the
    // window is open, or two installations whose companies share an archive
    // name. The second copy's clean-up leaves the file that the first copy's
    // tool still writes; both end well, and the first, ending last, leaves
    // its archive.
    void twoCopiesIntoOneTarget()
    {
        QFETCH(bool, dveInstalace);
        const QString volby = QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n");
        Instalace a({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}}, volby);
        std::unique_ptr<Instalace> b;
        if (dveInstalace) {
            b = std::make_unique<Instalace>(
                QList<FixtureCompany>{{7, QStringLiteral("Alfa jinde"), QStringLiteral("jinde/alfa/frin.gdb")}},
                volby);
            b->archiv = a.archiv;
            b->zapisNastaveni(QStringLiteral("metoda=0\r\n") + volby);
        }
        const Instalace &druha = dveInstalace ? *b : a;

        // The first call of the tool (whichever copy makes it) writes part of
        // its file, keeps it open and goes on only when told; later calls
        // write theirs at once. The markers' folder going ends the wait too,
        // so a test that fails early leaves no tool behind.
        QTemporaryDir znacky;
        const QString prvni = znacky.filePath(QStringLiteral("prvni"));
        const QString pise = znacky.filePath(QStringLiteral("pise"));
        const QString dal = znacky.filePath(QStringLiteral("dal"));
        const QByteArray nastroj = QStringLiteral("for last; do :; done\n"
                                                  "if mkdir '%1' 2>/dev/null; then\n"
                                                  "  exec 3> \"$last\"\n"
                                                  "  printf 'first ' >&3\n"
                                                  "  touch '%2'\n"
                                                  "  while [ ! -e '%3' ] && [ -d '%4' ]; do sleep 0.05; done\n"
                                                  "  printf 'copy' >&3\n"
                                                  "  exit 0\n"
                                                  "fi\n"
                                                  "printf 'second copy' > \"$last\"\n")
                                       .arg(prvni, pise, dal, znacky.path())
                                       .toUtf8();
        a.nastroj(nastroj);
        druha.nastroj(nastroj);

        QProcess prvniKopie;
        a.spustProgram(prvniKopie);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pise), 60000);
        QProcess druhaKopie;
        druha.spustProgram(druhaKopie);
        const bool druhaSkoncila = druhaKopie.waitForFinished(60000);
        QVERIFY2(druhaSkoncila, "the second copy waits at a message");
        QCOMPARE(druhaKopie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(druhaKopie.exitCode(), 0);
        const QString archiv = a.archivFirmy(QStringLiteral("ALFA"));
        QCOMPARE(obsahSouboru(archiv), QByteArray("second copy"));
        QCOMPARE(a.obsahDatovane().size(), 2);

        zapisSoubor(dal, QByteArray());
        // A failure's message would hold the first copy open.
        const bool prvniSkoncila = prvniKopie.waitForFinished(60000);
        QVERIFY2(prvniSkoncila, "the first copy waits at a message");
        QCOMPARE(prvniKopie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(prvniKopie.exitCode(), 0);
        QCOMPARE(obsahSouboru(archiv), QByteArray("first copy"));
        QCOMPARE(a.obsahDatovane(), QStringList({"ALFA.gbk"}));
    }

    void emptyResultIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("nastroj");
        QTest::addColumn<bool>("drivejsi");
        QTest::newRow("writes nothing") << QByteArray("exit 0\n") << true;
        QTest::newRow("empties its file") << QByteArray("for last; do :; done\n: > \"$last\"\nexit 0\n") << true;
        QTest::newRow("empties its file, first archive")
            << QByteArray("for last; do :; done\n: > \"$last\"\nexit 0\n") << false;
    }
    // A tool that ends well but leaves an empty file made no archive: the
    // company failed, the earlier archive stays byte for byte, the empty
    // file goes.
    void emptyResultIsAFailure()
    {
        QFETCH(QByteArray, nastroj);
        QFETCH(bool, drivejsi);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=0\r\nkecani=1\r\n"));
        const QString archiv = i.archivFirmy(QStringLiteral("ALFA"));
        QVERIFY(QDir().mkpath(i.datovana()));
        const QByteArray earlier("earlier archive\0\x01", 17);
        if (drivejsi)
            zapisSoubor(archiv, earlier);
        i.nastroj(nastroj);
        Odpovedi odpovedi;
        TFrZaloha w(i.inst.root());
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Alfa")));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA v pořádku.")));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false}));
        if (drivejsi) {
            QCOMPARE(obsahSouboru(archiv), earlier);
            QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk"}));
        } else {
            QCOMPARE(i.obsahDatovane(), QStringList());
        }
    }

    // The archive's name cannot take the new file (a folder stands there):
    // the company failed, the next one is backed up.
    void failedRenameIsAFailure()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/frin.gdb"), 1, QStringLiteral("beta"));
        const QString slozka = i.archivFirmy(QStringLiteral("ALFA"));
        QVERIFY(QDir().mkpath(slozka + QStringLiteral("/uvnitr")));
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Alfa")));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
        QVERIFY(QFileInfo(slozka + QStringLiteral("/uvnitr")).isDir());
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk", "BETA.gbk"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("BETA"))), QStringList({"beta 1"}));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false, true}));
    }

    // Two companies in folders of one name get two archives, and a company
    // added or unticked later renames neither.
    void companiesInFoldersOfOneName()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/rok/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/rok/FRIN.GDB")}});
        i.firma(QStringLiteral("firmy/alfa/rok/frin.gdb"), 2, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/rok/FRIN.GDB"), 3, QStringLiteral("beta"));
        i.firma(QStringLiteral("firmy/gama/Rok/kelpo.gdb"), 1, QStringLiteral("gama"));
        {
            TFrZaloha w(i.inst.root());
            Odpovedi odpovedi;
            w.BtnOKClick();
            QCOMPARE(odpovedi.titulky(), QStringList());
            QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true, true}));
        }
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ROK"))), QStringList({"alfa 1", "alfa 2"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ROK_2"))).size(), 3);

        QVERIFY(QDir(i.datovana()).removeRecursively());
        i.inst.addCompanies({{3, QStringLiteral("Gama"), QStringLiteral("firmy/gama/Rok/kelpo.gdb")}});
        {
            TFrZaloha w(i.inst.root());
            w.CbList->setChecked(0, false);
            Odpovedi odpovedi;
            w.BtnOKClick();
            QCOMPARE(odpovedi.titulky(), QStringList());
        }
        QCOMPARE(i.obsahDatovane(), QStringList({"ROK_2.gbk", "ROK_3.gbk"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ROK_2"))),
                 QStringList({"beta 1", "beta 2", "beta 3"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ROK_3"))), QStringList({"gama 1"}));
    }

    // CHAR columns pad names and paths with blanks; the padded path made
    // archives that do not restore. A path longer than gbak records fails
    // without running the tool.
    void paddedAndOverlongPaths()
    {
        const QString dlouha = QStringLiteral("firmy/") + QString(120, u'ř') + QStringLiteral("/frin.gdb");
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Dlouhá"), dlouha},
                     {3, QStringLiteral("Beta"), QStringLiteral("firmy/beta/kelpo.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=1\r\n"), true);
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/kelpo.gdb"), 1, QStringLiteral("beta"));
        // The real gbak, its source paths recorded.
        const QString zaznam = i.inst.path(QStringLiteral("zdroje.txt"));
        i.nastroj(QStringLiteral("printf '%s\\n' \"$4\" >> '%1'\nexec '%2' \"$@\"\n")
                      .arg(zaznam, firebirdGbak())
                      .toUtf8());
        TFrZaloha w(i.inst.root());
        QCOMPARE(rowTexts(w.CbList), QStringList({"Alfa", "Dlouhá", "Beta"}));
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Dlouhá")));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))), QStringList({"alfa 1", "alfa 2"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("BETA"))), QStringList({"beta 1"}));
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk", "BETA.gbk"}));
        QCOMPARE(QString::fromUtf8(obsahSouboru(zaznam)).split(u'\n', Qt::SkipEmptyParts),
                 QStringList({i.inst.path(QStringLiteral("firmy/alfa/frin.gdb")),
                              i.inst.path(QStringLiteral("firmy/beta/kelpo.gdb"))}));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true, false, true}));
    }

    // Started from a terminal, the program still gives the tool none: gbak
    // on a full disk would ask there and wait for ever.
    void toolHasNoTerminal()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}}, bezReci);
        const QString zaznam = i.inst.path(QStringLiteral("tty.txt"));
        i.nastroj(QStringLiteral("read -r pid comm state ppid pgrp sid tty rest < /proc/$PPID/stat\n"
                                 "echo \"parent=$tty\" > '%1'\n"
                                 "if (: < /dev/tty) 2>/dev/null; then echo opened; else echo refused; fi >> '%1'\n"
                                 "for last; do :; done\necho archive > \"$last\"\nexit 0\n")
                      .arg(zaznam)
                      .toUtf8());
        const QString program = i.inst.copyProgram();
        QProcess p;
        p.setProcessEnvironment(offscreen());
        // script(1) runs the program on a pseudo-terminal of its own.
        p.start(QStringLiteral("script"), {"-qefc", u'\'' + program + u'\'', "/dev/null"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList radky = QString::fromUtf8(obsahSouboru(zaznam)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(radky.size(), 2);
        QVERIFY2(radky.at(0) != QStringLiteral("parent=0"), "the program had no terminal");
        QCOMPARE(radky.at(1), QStringLiteral("refused"));
        QCOMPARE(obsahSouboru(i.archivFirmy(QStringLiteral("ALFA"))), QByteArray("archive\n"));
    }

    // Started with no locale, the program still hands gbak names with Czech
    // letters that it can read.
    void noLocale()
    {
        Instalace i({{1, QStringLiteral("Účetní"), QStringLiteral("firmy/účetní/frin.gdb")}}, bezReci, false,
                    QStringLiteral("Zálohy"));
        i.firma(QStringLiteral("firmy/účetní/frin.gdb"), 2, QStringLiteral("ucetni"));
        QProcessEnvironment env = offscreen();
        for (const QString &name : env.keys()) {
            if (name.startsWith(QStringLiteral("LC_")) || name == QStringLiteral("LANG")
                || name == QStringLiteral("LANGUAGE"))
                env.remove(name);
        }
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(i.inst.copyProgram(), {});
        // A failure would wait on its message: the time-out says so.
        const bool skoncil = p.waitForFinished(60000);
        if (!skoncil)
            p.kill();
        QVERIFY2(skoncil, p.readAllStandardError().constData());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("účETNí"))),
                 QStringList({"ucetni 1", "ucetni 2"}));
    }
};

TREVSON_TEST_MAIN(TestCelistvost)
#include "tst_celistvost.moc"
