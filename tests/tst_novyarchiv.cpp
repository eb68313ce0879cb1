#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#include "backup/novyarchiv.h"
#include "soubory.h"

namespace {

// Whether someone holds the lock of `soubor`: tried through a descriptor of
// our own, which a lock on any other one excludes.
bool zamceny(const QString &soubor)
{
    const int fd = ::open(QFile::encodeName(soubor).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool drzi = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return drzi;
}

// A running copy's hold on its temporary file: flock(1) in another process,
// or a descriptor of this process.
class Drzitel final
{
    Q_DISABLE_COPY_MOVE(Drzitel)
public:
    Drzitel(const QString &soubor, bool jinyProces)
    {
        if (jinyProces) {
            m_proces.start(QStringLiteral("flock"), {soubor, "-c", "echo zamceno; read konec"});
            QVERIFY(m_proces.waitForStarted());
            QByteArray vystup;
            while (!vystup.contains("zamceno") && m_proces.waitForReadyRead())
                vystup += m_proces.readAllStandardOutput();
            QVERIFY2(vystup.contains("zamceno"), m_proces.readAllStandardError().constData());
            return;
        }
        m_fd = ::open(QFile::encodeName(soubor).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(m_fd >= 0);
        QCOMPARE(::flock(m_fd, LOCK_EX), 0);
    }
    ~Drzitel() { pust(); }
    void pust()
    {
        if (m_proces.state() != QProcess::NotRunning) {
            m_proces.closeWriteChannel();
            QVERIFY(m_proces.waitForFinished());
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QProcess m_proces;
    int m_fd = -1;
};

QStringList docasneSoubory(const QString &slozka, const QString &archiv)
{
    QStringList nalezene;
    for (const QString &jmeno : obsahSlozky(slozka)) {
        if (jeDocasnyNazev(jmeno, archiv))
            nalezene << jmeno;
    }
    return nalezene;
}

} // namespace

// The new archive beside the earlier one: temporary names, what ended runs
// leave behind, the file a running copy holds, and the one-step replacement.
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

    void runningCopysFileStays_data()
    {
        QTest::addColumn<bool>("jinyProces");
        QTest::newRow("held by another process") << true;
        QTest::newRow("held through another descriptor") << false;
    }
    // A temporary file that a running copy holds stays, whatever its age;
    // once the hold is gone, it is a leftover like any other.
    void runningCopysFileStays()
    {
        QFETCH(bool, jinyProces);
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        zapisSoubor(archiv, "earlier archive");
        const QString bezi = archiv + QStringLiteral(".bezi.tmp");
        zapisSoubor(bezi, "being written");
        zapisSoubor(archiv + QStringLiteral(".skoncil.tmp"), "partial");
        Drzitel drzitel(bezi, jinyProces);

        uklidPozustatky(archiv);
        QCOMPARE(obsahSlozky(dir.path()), (QStringList{"ALFA.gbk", "ALFA.gbk.bezi.tmp"}));
        QCOMPARE(obsahSouboru(bezi), QByteArray("being written"));

        drzitel.pust();
        uklidPozustatky(archiv);
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk"});
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier archive"));
    }

    // Between the lock and the removal the name came to hold another file
    // (its writer's new one): the lock says nothing about that file, so it stays.
    void fileReplacedUnderTheNameStays()
    {
        QTemporaryDir dir;
        const QString docasny = dir.filePath(QStringLiteral("ALFA.gbk.x1.tmp"));
        zapisSoubor(docasny, "left over");
        const QString novy = dir.filePath(QStringLiteral("novy"));
        zapisSoubor(novy, "being written");
        bool zamceno = false;
        QVERIFY(!smazOpusteny(docasny, [&] {
            zamceno = true;
            QCOMPARE(std::rename(QFile::encodeName(novy).constData(), QFile::encodeName(docasny).constData()), 0);
        }));
        QVERIFY(zamceno);
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk.x1.tmp"});
        QCOMPARE(obsahSouboru(docasny), QByteArray("being written"));
    }

    // The program's own temporary file: new, empty, held until it is the
    // archive or gone; a clean-up in between finds it held.
    void temporaryFileIsHeldUntilItIsDone()
    {
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        zapisSoubor(archiv, "earlier");
        QString zustal;
        {
            DocasnyArchiv docasny(archiv);
            zustal = docasny.cesta();
            QVERIFY(jeDocasnyNazev(QFileInfo(zustal).fileName(), QStringLiteral("ALFA.gbk")));
            QCOMPARE(obsahSouboru(zustal), QByteArray());
            QVERIFY(zamceny(zustal));
            uklidPozustatky(archiv);
            QVERIFY(QFile::exists(zustal));
            // Still empty: no archive, and the earlier one stays.
            QVERIFY(!docasny.dokonci());
        }
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk"});
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier"));

        DocasnyArchiv docasny(archiv);
        zapisSoubor(docasny.cesta(), "new archive");
        QVERIFY(docasny.dokonci());
        QVERIFY(!zamceny(archiv));
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk"});
        QCOMPARE(obsahSouboru(archiv), QByteArray("new archive"));
    }

    void fileTakenBeforeItsLockIsGivenUp_data()
    {
        QTest::addColumn<bool>("uklid");
        QTest::newRow("another copy's clean-up removed it") << true;
        QTest::newRow("another holder locked it") << false;
    }
    // Between the creation and the lock another copy's clean-up got the new
    // file: the file is given up for one under a new name, which is held.
    void fileTakenBeforeItsLockIsGivenUp()
    {
        QFETCH(bool, uklid);
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        QStringList vytvorene;
        std::unique_ptr<Drzitel> drzitel;
        DocasnyArchiv docasny(archiv, [&](const QString &cesta) {
            vytvorene << cesta;
            if (vytvorene.size() > 1)
                return;
            if (uklid)
                uklidPozustatky(archiv);
            else
                drzitel = std::make_unique<Drzitel>(cesta, false);
        });
        QCOMPARE(vytvorene.size(), 2);
        QCOMPARE(docasny.cesta(), vytvorene.last());
        QVERIFY(zamceny(docasny.cesta()));
        QStringList zbyva{QFileInfo(docasny.cesta()).fileName()};
        if (!uklid)
            zbyva << QFileInfo(vytvorene.first()).fileName();
        zbyva.sort();
        QCOMPARE(docasneSoubory(dir.path(), QStringLiteral("ALFA.gbk")), zbyva);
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
        DocasnyArchiv docasny(archiv);
        zapisSoubor(docasny.cesta(), "new archive");
        QVERIFY(docasny.dokonci());
        QCOMPARE(obsahSouboru(archiv), QByteArray("new archive"));
        QCOMPARE(obsahSlozky(dir.path()), QStringList{"ALFA.gbk"});
    }

    // A failed replacement leaves the archive's name as it was.
    void failedReplacementKeepsTheArchive()
    {
        QTemporaryDir dir;
        const QString archiv = dir.filePath(QStringLiteral("ALFA.gbk"));
        zapisSoubor(archiv, "earlier");
        DocasnyArchiv chybi(archiv);
        QVERIFY(QFile::remove(chybi.cesta()));
        QVERIFY(!chybi.dokonci());
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier"));

        // No backup is empty: a tool that wrote nothing made no archive.
        DocasnyArchiv prazdny(archiv);
        QVERIFY(!prazdny.dokonci());
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier"));

        // A folder under the archive's name cannot be replaced by a file.
        const QString slozka = dir.filePath(QStringLiteral("BETA.gbk"));
        QVERIFY(QDir().mkpath(slozka + QStringLiteral("/uvnitr")));
        DocasnyArchiv docasny(slozka);
        zapisSoubor(docasny.cesta(), "new");
        QVERIFY(!docasny.dokonci());
        QVERIFY(QFileInfo(slozka + QStringLiteral("/uvnitr")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestNovyArchiv)
#include "tst_novyarchiv.moc"
