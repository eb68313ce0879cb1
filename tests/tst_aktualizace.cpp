#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "backup/aktualizace.h"
#include "backup/frzaloha.h"
#include "backup/novyarchiv.h"
#include "components/application.h"
#include "components/checkgroup.h"
#include "components/httpget.h"
#include "endlessserver.h"
#include "fixture.h"
#include "messagedialogdriver.h"
#include "modaldriver.h"
#include "soubory.h"
#include "testmain.h"
#include "tinyhttpserver.h"

namespace {

const QString kac = QStringLiteral("zaloha.kac");
const QString marker = QStringLiteral("spusteno");

// The update: leaves the folder it was started in as its marker.
const QByteArray skript = "#!/bin/sh\npwd -P > spusteno\n";
// An older copy that would leave a marker of its own.
const QByteArray staraKopie = "#!/bin/sh\necho stara > stara-spustena\n";

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

const QByteArray soucetSkriptu = sha256(skript) + "  trevsonakt\n";

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The settings file with every option off and the update's address.
QByteArray nastaveni(const QString &root, const QString &url)
{
    return "[DEFINICE]\r\ncesta=" + root.toUtf8() + "\r\nmetoda=0\r\nupozorneni=1\r\noznameni=1\r\nkecani=1\r\n"
           "[AKTUALIZACE]\r\nurl=" + url.toUtf8() + "\r\n";
}

// A message shown while "Upgrade" runs, with the number of terminate
// requests made before it was shown.
struct Zprava
{
    QString titulek;
    QString text;
    int ukonceniPred = 0;
};

enum class Soubor { Podava, Prazdny, Chybi, Pomalu, JinamNezPresHttp, Ohromny, BezKonce };

} // namespace
Q_DECLARE_METATYPE(Soubor)

// "Upgrade": download, verify and start the new version, then end.
class TestAktualizace : public QObject
{
    Q_OBJECT

    int m_terminates = 0;
    QList<Zprava> m_zpravy;

    // Answers the windows "Upgrade" opens: messages are read and confirmed;
    // with `zrusit`, the download window of the update is cancelled once
    // part of the file has arrived, under a name other than the update's.
    ModalDriver *ridic(const QString &cil, bool zrusit = false)
    {
        return new ModalDriver([this, cil, zrusit](QWidget *modal) {
            if (auto *zprava = qobject_cast<TMessageForm *>(modal)) {
                m_zpravy.append({zprava->windowTitle(),
                                 zprava->findChild<QLabel *>(QStringLiteral("Message"))->text(),
                                 m_terminates});
                answer(zprava, QStringLiteral("OK"));
                return;
            }
            auto *okno = qobject_cast<QProgressDialog *>(modal);
            if (!zrusit || !okno || !okno->labelText().endsWith(QStringLiteral("trevsonakt")))
                return;
            const auto guard = qScopeGuard([okno] { okno->cancel(); });
            const QFileInfo info(cil);
            QTRY_VERIFY(velikostSouboru(info.path(), info.fileName()) > 0);
            QCOMPARE(souboryZacinajici(info.path(), info.fileName()).size(), 1);
            QVERIFY(!info.exists());
        });
    }

    // The window's start-up on a fresh installation whose zaloha.kac points
    // the update at `url`.
    static void pripravInstalaci(Installation &inst, const QString &url)
    {
        inst.writeFrinSet();
        inst.createMainDatabase({});
        inst.writeFile(kac, nastaveni(inst.root(), url));
    }

private slots:
    void initTestCase()
    {
        SetTerminateHandler([this] { ++m_terminates; });
    }
    void cleanupTestCase() { SetTerminateHandler({}); }
    void init()
    {
        m_terminates = 0;
        m_zpravy.clear();
    }

    void jmeno()
    {
#ifdef Q_OS_WIN
        QCOMPARE(jmenoAktualizace(), QStringLiteral("trevsonakt.exe"));
#else
        QCOMPARE(jmenoAktualizace(), QStringLiteral("trevsonakt"));
#endif
        const QUrl vychozi(QString::fromLatin1(vychoziAdresaAktualizace));
        QCOMPARE(vychozi.scheme(), QStringLiteral("https"));
        QCOMPARE(vychozi.fileName(), jmenoAktualizace());
        // A name under .example, which is reserved and never anyone's server.
        QVERIFY2(vychozi.host().endsWith(QStringLiteral(".example")), qPrintable(vychozi.host()));
    }

    void adresa_data()
    {
        QTest::addColumn<QString>("nastavena");
        QTest::addColumn<QString>("adresa"); // empty: not usable
        const QString vychozi = QString::fromLatin1(vychoziAdresaAktualizace);
        QTest::newRow("none") << QString() << vychozi;
        QTest::newRow("blank") << "  " << vychozi;
        QTest::newRow("http") << "http://127.0.0.1:8080/trevsonakt" << "http://127.0.0.1:8080/trevsonakt";
        QTest::newRow("https, blanks around") << " https://example.org/a/trevsonakt "
                                              << "https://example.org/a/trevsonakt";
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/trevsonakt" << "https://example.org/trevsonakt";
        QTest::newRow("ftp") << "ftp://example.org/trevsonakt" << QString();
        QTest::newRow("local file") << "file:///tmp/trevsonakt" << QString();
        QTest::newRow("no scheme") << "example.org/trevsonakt" << QString();
        QTest::newRow("no host") << "http:///trevsonakt" << QString();
        QTest::newRow("blank inside") << "http://example.org/trevson akt" << QString();
    }
    void adresa()
    {
        QFETCH(QString, nastavena);
        QFETCH(QString, adresa);
        const QUrl vysledek = adresaAktualizace(nastavena);
        if (adresa.isEmpty())
            QVERIFY2(!vysledek.isValid(), qPrintable(vysledek.toString()));
        else
            QCOMPARE(vysledek.toString(), adresa);
    }

    void adresaSouctu_data()
    {
        QTest::addColumn<QString>("adresa");
        QTest::addColumn<QString>("soucet");
        QTest::newRow("plain") << "https://trevson.example/trevsonakt" << "https://trevson.example/trevsonakt.sha256";
        QTest::newRow("query") << "http://h:81/get?f=trevsonakt" << "http://h:81/get?f=trevsonakt.sha256";
        QTest::newRow("fragment dropped") << "http://h/trevsonakt#x" << "http://h/trevsonakt.sha256";
    }
    void adresaSouctu()
    {
        QFETCH(QString, adresa);
        QFETCH(QString, soucet);
        QCOMPARE(adresaKontrolnihoSouctu(QUrl(adresa)).toString(), soucet);
    }

    void kontrolniSoucet_data()
    {
        QTest::addColumn<QByteArray>("obsah");
        QTest::addColumn<QByteArray>("soucet"); // empty: none
        const QByteArray hex = sha256("trevson");
        QTest::newRow("bare") << hex << hex;
        QTest::newRow("line") << hex + "\n" << hex;
        QTest::newRow("upper case") << hex.toUpper() + "\r\n" << hex;
        QTest::newRow("as sha256sum writes it") << hex + "  trevsonakt\n" << hex;
        QTest::newRow("binary mark") << hex + " *trevsonakt\n" << hex;
        QTest::newRow("blanks before") << "  \n" + hex << hex;
        QTest::newRow("too short") << hex.left(63) << QByteArray();
        QTest::newRow("too short with a name") << hex.left(63) + "  trevsonakt\n" << QByteArray();
        QByteArray jinyZnak = hex;
        jinyZnak[10] = 'g';
        QTest::newRow("not hex") << jinyZnak << QByteArray();
        QTest::newRow("longer digest") << hex + hex << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("error page") << QByteArray("<html>Not Found</html>") << QByteArray();
    }
    void kontrolniSoucet()
    {
        QFETCH(QByteArray, obsah);
        QFETCH(QByteArray, soucet);
        const std::optional<QByteArray> vysledek = ::kontrolniSoucet(obsah);
        QCOMPARE(vysledek.has_value(), !soucet.isEmpty());
        if (vysledek)
            QCOMPARE(*vysledek, soucet);
    }

    void overAktualizaci_data()
    {
        QTest::addColumn<QByteArray>("soubor");
        QTest::addColumn<QByteArray>("soucet");
        QTest::addColumn<QString>("duvod"); // empty: may be started
        QTest::newRow("matches") << skript << soucetSkriptu << QString();
        QTest::newRow("matches, upper case") << skript << sha256(skript).toUpper() << QString();
        QTest::newRow("empty file") << QByteArray() << sha256({}) << "Stažený soubor je prázdný.";
        QTest::newRow("other file") << staraKopie << soucetSkriptu << "nesouhlasí";
        QTest::newRow("one byte more") << skript + '\n' << soucetSkriptu << "nesouhlasí";
        QTest::newRow("not a checksum") << skript << QByteArray("ok\n") << "nemá platný tvar";
    }
    void overAktualizaci()
    {
        QFETCH(QByteArray, soubor);
        QFETCH(QByteArray, soucet);
        QFETCH(QString, duvod);
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("trevsonakt"));
        zapisSoubor(cesta, soubor);
        QCOMPARE(sha256Souboru(cesta).value_or("none"), sha256(soubor));

        const QString vysledek = ::overAktualizaci(cesta, soucet);
        if (duvod.isEmpty())
            QCOMPARE(vysledek, QString());
        else
            QVERIFY2(vysledek.contains(duvod), qPrintable(vysledek));
    }

    void chybejiciSouborNelzeOverit()
    {
        QTemporaryDir dir;
        const QString cesta = dir.filePath(QStringLiteral("trevsonakt"));
        QVERIFY(!sha256Souboru(cesta));
        QVERIFY(!::overAktualizaci(cesta, soucetSkriptu).isEmpty());
    }

    void stahneOveriASpusti()
    {
#ifdef Q_OS_WIN
        QSKIP("the update served here is a shell script");
#endif
        TinyHttpServer server;
        server.serve("/trevsonakt", skript);
        server.serve("/trevsonakt.sha256", soucetSkriptu);
        QVERIFY(server.start());
        Installation inst;
        pripravInstalaci(inst, server.url(QStringLiteral("/trevsonakt")).toString());
        const QByteArray nastaveniPred = inst.readFile(kac);
        const QString cil = inst.path(jmenoAktualizace());
        inst.writeFile(jmenoAktualizace(), staraKopie);

        TFrZaloha w(inst.root());
        // Choices made since start-up are not saved by "Upgrade".
        for (int i = 0; i < 3; ++i)
            w.CgVolby->setChecked(i, true);
        w.LbTextCil->setText(QStringLiteral("/jinam"));
        QVERIFY(w.stav.upozorni && w.stav.oznam && w.stav.kecej);

        const std::unique_ptr<ModalDriver> driver(ridic(cil));
        w.BtnAktual->click();

        QCOMPARE(m_terminates, 1);
        QCOMPARE(m_zpravy.size(), 0);
        QCOMPARE(obsahSouboru(cil), skript); // the older copy is replaced
        QVERIFY(QFileInfo(cil).isExecutable());
        QCOMPARE(souboryZacinajici(inst.root(), jmenoAktualizace()), QStringList({jmenoAktualizace()}));
        // Started from the executable's folder.
        QTRY_COMPARE(obsahSouboru(inst.path(marker)).trimmed(), canonical(inst.root()).toUtf8());
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("stara-spustena"))));
        QCOMPARE(inst.readFile(kac), nastaveniPred);

        // The file, then its checksum, each with our user agent and in whole.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.at(0).path, QByteArray("/trevsonakt"));
        QCOMPARE(server.requests.at(1).path, QByteArray("/trevsonakt.sha256"));
        for (const TinyHttpServer::Request &request : std::as_const(server.requests)) {
            QCOMPARE(request.header("User-Agent"), HttpGet::defaultUserAgent().toUtf8());
            QVERIFY(!request.hasHeader("Range"));
        }
    }

    void stahujeDoSlozkyProgramuIPriJineSlozceInstalace()
    {
#ifdef Q_OS_WIN
        QSKIP("the update served here is a shell script");
#endif
        TinyHttpServer server;
        server.serve("/trevsonakt", skript);
        server.serve("/trevsonakt.sha256", soucetSkriptu);
        QVERIFY(server.start());
        Installation inst;
        QTemporaryDir jinde;
        const QString jindeSlozka = jinde.path() + u'/';
        // A server is named: the installation's program folder, as this
        // machine sees it, is somewhere else.
        inst.writeFrinSetText(QStringLiteral("[IB]\r\nSYSDBA\r\nmasterkey\r\nsrv\r\n%1\r\n%2\r\n")
                                  .arg(inst.root(), jindeSlozka));
        inst.createMainDatabase({});
        inst.writeFile(kac, nastaveni(inst.root(), server.url(QStringLiteral("/trevsonakt")).toString()));

        TFrZaloha w(inst.root());
        QCOMPARE(w.stav.GlFyzCestaExe, jindeSlozka);
        const std::unique_ptr<ModalDriver> driver(ridic(inst.path(jmenoAktualizace())));
        w.BtnAktual->click();

        QCOMPARE(m_terminates, 1);
        QCOMPARE(m_zpravy.size(), 0);
        QCOMPARE(obsahSouboru(inst.path(jmenoAktualizace())), skript);
        QVERIFY(!QFileInfo::exists(jinde.filePath(jmenoAktualizace())));
        QTRY_COMPARE(obsahSouboru(inst.path(marker)).trimmed(), canonical(inst.root()).toUtf8());
    }

    void nezdarNicNespusti_data()
    {
        QTest::addColumn<Soubor>("soubor");
        QTest::addColumn<QByteArray>("soucet"); // null: 404
        QTest::addColumn<QString>("duvod");
        QTest::newRow("wrong checksum") << Soubor::Podava << sha256(staraKopie) + "  trevsonakt\n"
                                        << "nesouhlasí";
        QTest::newRow("missing checksum") << Soubor::Podava << QByteArray() << "trevsonakt.sha256";
        QTest::newRow("checksum not in shape") << Soubor::Podava << QByteArray("<html></html>")
                                               << "nemá platný tvar";
        QTest::newRow("empty, checksum matches") << Soubor::Prazdny << sha256({}) + "  trevsonakt\n"
                                                 << "Stažený soubor je prázdný.";
        QTest::newRow("file 404") << Soubor::Chybi << soucetSkriptu << "Server odpověděl stavem 404.";
        QTest::newRow("cancelled") << Soubor::Pomalu << soucetSkriptu << "přerušeno";
        // The refusal's own reason, not the redirect's status.
        QTest::newRow("redirected to ftp") << Soubor::JinamNezPresHttp << soucetSkriptu
                                           << "přesměroval stahování na nepovolenou adresu";
        // Refused as soon as the answer tells its length, not at its end.
        QTest::newRow("announces 20 GB")
            << Soubor::Ohromny << soucetSkriptu
            << QStringLiteral("Server ohlásil soubor o 20000000000 bajtech, povoleno je nejvýše %1 bajtů.")
                   .arg(nejvetsiAktualizace);
        QTest::newRow("sends without end")
            << Soubor::BezKonce << soucetSkriptu
            << QStringLiteral("Soubor je delší, než je povoleno (nejvýše %1 bajtů).").arg(nejvetsiAktualizace);
    }
    void nezdarNicNespusti()
    {
        QFETCH(Soubor, soubor);
        QFETCH(QByteArray, soucet);
        QFETCH(QString, duvod);
        TinyHttpServer server;
        if (soubor == Soubor::Podava)
            server.serve("/trevsonakt", skript);
        if (soubor == Soubor::Prazdny)
            server.serve("/trevsonakt", {});
        if (soubor == Soubor::Pomalu) {
            // A first piece, then nothing until the client gives up.
            server.on("/trevsonakt", [](QTcpSocket *socket) {
                TinyHttpServer::send(socket, "200 OK", QByteArray(65536, '#'), 10 * 1024 * 1024,
                                     TinyHttpServer::Then::Stall);
            });
        }
        if (soubor == Soubor::JinamNezPresHttp)
            server.redirect("/trevsonakt", "ftp://127.0.0.1/trevsonakt");
        if (soubor == Soubor::Ohromny) {
            server.on("/trevsonakt", [](QTcpSocket *socket) {
                TinyHttpServer::send(socket, "200 OK", QByteArray(65536, '#'), 20'000'000'000,
                                     TinyHttpServer::Then::Stall);
            });
        }
        if (!soucet.isNull())
            server.serve("/trevsonakt.sha256", soucet);
        QVERIFY(server.start());
        EndlessServer bezKonce;
        const QUrl adresa = soubor == Soubor::BezKonce ? bezKonce.url(QStringLiteral("/trevsonakt"))
                                                       : server.url(QStringLiteral("/trevsonakt"));
        Installation inst;
        pripravInstalaci(inst, adresa.toString());
        const QByteArray nastaveniPred = inst.readFile(kac);
        const QString cil = inst.path(jmenoAktualizace());
        inst.writeFile(jmenoAktualizace(), staraKopie);

        TFrZaloha w(inst.root());
        w.CgVolby->setChecked(1, true);
        const std::unique_ptr<ModalDriver> driver(ridic(cil, soubor == Soubor::Pomalu));
        w.BtnAktual->click();

        QCOMPARE(m_zpravy.size(), 1);
        const Zprava &zprava = m_zpravy.first();
        QCOMPARE(zprava.titulek, QStringLiteral("Aktualizace"));
        QVERIFY2(zprava.text.contains(QStringLiteral("Novou verzi se nepodařilo stáhnout nebo ověřit.")),
                 qPrintable(zprava.text));
        QVERIFY2(zprava.text.contains(duvod), qPrintable(zprava.text));
        // The user reads the message before the program ends.
        QCOMPARE(zprava.ukonceniPred, 0);
        QCOMPARE(m_terminates, 1);
        // Nothing of the download stays, under any name.
        QCOMPARE(souboryZacinajici(inst.root(), jmenoAktualizace()), QStringList());
        QVERIFY(!QFileInfo::exists(inst.path(marker)));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("stara-spustena"))));
        QCOMPARE(inst.readFile(kac), nastaveniPred);
        // A failed download asks for no checksum.
        if (soubor != Soubor::Podava && soubor != Soubor::Prazdny)
            QCOMPARE(server.requests.size() + bezKonce.requests(), 1);
    }

    // What a download cut short by a kill left goes at the next "Upgrade",
    // even one that fails; another copy's download in progress stays.
    void uklidiPozustatkyStahovani()
    {
        TinyHttpServer server;
        QVERIFY(server.start());
        Installation inst;
        pripravInstalaci(inst, server.url(QStringLiteral("/trevsonakt")).toString());
        const QString cil = inst.path(jmenoAktualizace());
        const QString pozustatek = docasnyNazev(cil);
        zapisSoubor(pozustatek, "cut short");
        const DocasnyArchiv jinaKopie(cil);
        QVERIFY(!jinaKopie.cesta().isEmpty());
        // Named like the update, but none of its temporary files.
        inst.writeFile(jmenoAktualizace() + QStringLiteral(".sha256"), "kept");
        const QStringList predtim = souboryZacinajici(inst.root(), jmenoAktualizace());
        QCOMPARE(predtim.size(), 3);

        TFrZaloha w(inst.root());
        const std::unique_ptr<ModalDriver> driver(ridic(cil));
        w.BtnAktual->click();

        QCOMPARE(m_zpravy.size(), 1);
        QVERIFY2(m_zpravy.first().text.contains(QStringLiteral("Server odpověděl stavem 404.")),
                 qPrintable(m_zpravy.first().text));
        QStringList zustaly = predtim;
        zustaly.removeOne(QFileInfo(pozustatek).fileName());
        QCOMPARE(souboryZacinajici(inst.root(), jmenoAktualizace()), zustaly);
    }

    void neplatnaAdresaNicNestahuje()
    {
        Installation inst;
        pripravInstalaci(inst, QStringLiteral("file:///etc/passwd"));
        inst.writeFile(jmenoAktualizace(), staraKopie);
        TFrZaloha w(inst.root());
        const std::unique_ptr<ModalDriver> driver(ridic(inst.path(jmenoAktualizace())));
        w.BtnAktual->click();

        QCOMPARE(m_zpravy.size(), 1);
        QVERIFY2(m_zpravy.first().text.contains(QStringLiteral("file:///etc/passwd")),
                 qPrintable(m_zpravy.first().text));
        QCOMPARE(m_terminates, 1);
        QVERIFY(!QFileInfo::exists(inst.path(jmenoAktualizace())));
    }

    void overenySouborKteryNejdeSpustit()
    {
#ifdef Q_OS_WIN
        QSKIP("the update served here is a shell script");
#endif
        const QByteArray bezInterpretu = "#!/nonexistent/interpreter\n";
        TinyHttpServer server;
        server.serve("/trevsonakt", bezInterpretu);
        server.serve("/trevsonakt.sha256", sha256(bezInterpretu));
        QVERIFY(server.start());
        Installation inst;
        pripravInstalaci(inst, server.url(QStringLiteral("/trevsonakt")).toString());
        TFrZaloha w(inst.root());
        const std::unique_ptr<ModalDriver> driver(ridic(inst.path(jmenoAktualizace())));
        w.BtnAktual->click();

        QCOMPARE(m_zpravy.size(), 1);
        QVERIFY2(m_zpravy.first().text.contains(QStringLiteral("Novou verzi se nepodařilo spustit.")),
                 qPrintable(m_zpravy.first().text));
        // The request to end came before the start, and is made again once
        // the message has gone: one answered while it was up is lost.
        QCOMPARE(m_zpravy.first().ukonceniPred, 1);
        QCOMPARE(m_terminates, 2);
        QVERIFY(!QFileInfo::exists(inst.path(jmenoAktualizace())));
    }
};

TREVSON_TEST_MAIN(TestAktualizace)
#include "tst_aktualizace.moc"
