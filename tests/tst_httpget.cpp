/*
 * Runs HttpGet against a local TinyHttpServer, and in some tests against EndlessServer or a TLS
 * server, then checks the file at the destination path, the HTTP status, the error text and the
 * cancel flag after each interactiveProcess call. init builds a fresh server with the canned
 * answers from addAnswers and a fresh temporary directory for every test row, and cleanup deletes
 * both, so no recorded request or downloaded file carries over. initTestCase points the
 * application proxy at a closed port and trusts the loopback certificate before any test runs.
 * Progress windows are driven from zero-delay timers that fire while interactiveProcess is still
 * running.
 */
#include <QApplication>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

#include "components/httpget.h"
#include "components/redirect.h"
#include "endlessserver.h"
#include "filesizelimit.h"
#include "loopbacktls.h"
#include "soubory.h"
#include "tinyhttpserver.h"

namespace {

// Each byte is (i * 7 + i / 256) & 0xff, so it depends both on the position inside a 256-byte
// block and on the block number; for example i = 256 gives 1793 & 0xff = 1.
QByteArray fileBody()
{
    // Binary, with zero bytes, long enough to arrive in several pieces.
    QByteArray body;
    body.reserve(300000);
    for (int i = 0; i < 300000; ++i)
        body.append(char((i * 7 + i / 256) & 0xff));
    return body;
}

// Differs from fileBody. Tests pass it to zapisSoubor before a run and then check that none of it
// is left, so resuming or appending would show up.
const QByteArray oldCopy("an older copy of the update, longer than nothing");

// The answers the download is tried against.
void addAnswers(TinyHttpServer &server)
{
    // Each handler lambda captures its own copy by value, so it stays valid after this local goes
    // away.
    const QByteArray body = fileBody();
    server.serve("/trevsonakt", body);
    // The end of the body is the end of the connection.
    server.on("/without-length", [body](QTcpSocket *socket) {
        // A length of -1 is passed here. The rows using this path expect the whole 300000 bytes,
        // so the client has to read until the close.
        TinyHttpServer::send(socket, "200 OK", body, -1);
    });
    // Stored compressed on the server: the file is these bytes as they are.
    server.on("/encoded", [body](QTcpSocket *socket) {
        // Written by hand to add the header. The body is not gzip data, and the rows using this
        // path expect the saved file to equal it byte for byte, so any decoding would change or
        // break it.
        socket->write("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    server.on("/moved", [](QTcpSocket *socket) {
        // The Location is relative, so the client has to resolve it against the request URL.
        socket->write("HTTP/1.1 302 Found\r\nLocation: /trevsonakt\r\nContent-Length: 0\r\n\r\n");
    });
    // Any other path, "/missing" among them, is a 404.
    server.on("/broken", [](QTcpSocket *socket) {
        // The 500 answer carries four bytes of body. failureLeavesNoFile expects no file
        // afterwards, so an error body is never kept.
        TinyHttpServer::send(socket, "500 Internal Server Error", "oops", 4);
    });
    // emptySuccessIsAnEmptyFile expects a zero-byte file from this answer, not a failure.
    server.on("/empty", [](QTcpSocket *socket) { TinyHttpServer::send(socket, "204 No Content", {}, 0); });
    // A first piece, then nothing more until the client gives up.
    server.on("/slow", [body](QTcpSocket *socket) {
        // Announces 100 * 1024 * 1024 = 104857600 bytes but sends only 65536, then stalls. Only a
        // timeout, a cancel or the announced-size check can end it.
        TinyHttpServer::send(socket, "200 OK", body.left(65536), 100 * 1024 * 1024,
                             TinyHttpServer::Then::Stall);
    });
    server.on("/reset", [body](QTcpSocket *socket) {
        // Sends 4096 of the 300000 announced bytes. These are the counts in the cutShort message.
        TinyHttpServer::send(socket, "200 OK", body.left(4096), body.size(), TinyHttpServer::Then::Stall);
        // The flush hands the 4096 bytes to the socket before the reset, so the client receives a
        // partial body rather than nothing.
        socket->flush();
        // Linger 0: the close sends a reset, not an orderly end.
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
    });
    // An orderly close before the announced length.
    server.on("/cut", [body](QTcpSocket *socket) {
        // Same counts as /reset, 4096 of 300000, but without the stall.
        TinyHttpServer::send(socket, "200 OK", body.left(4096), body.size());
    });
    server.serve("/checksum", "0123abcd  trevsonakt\n");
    // One byte more than HttpGet::smallBodyLimit, so fetchSmall's "too long" row is the smallest
    // body expected to be refused.
    server.serve("/huge", QByteArray(HttpGet::smallBodyLimit + 1, 'x'));

    // Redirects on a connection kept alive, as download servers answer: the
    // next request goes over the same connection.
    server.redirect("/kept", "/kept-file");
    // The redirect's own body must not end up in the file. Only the last answer's body is kept.
    server.redirect("/kept-body", "/kept-file", "<html>Moved</html>");
    // KeepAlive leaves the connection open, so followsARedirectKeptAlive can see both requests
    // arrive on it.
    server.serve("/kept-file", body, TinyHttpServer::Then::KeepAlive);
    server.redirect("/moved-cut", "/cut");
    server.redirect("/moved-slow", "/slow");
    server.redirect("/moved-checksum", "/checksum");
    // A 400000-byte redirect body, larger than the 300000-byte file. sizeLimit still expects
    // success with a 300000 limit, so redirect bodies do not count toward it.
    server.redirect("/moved-long", "/trevsonakt", QByteArray(400000, 'r'));
    // Refused by scheme. refusedRedirect expects exactly one request.
    server.redirect("/to-ftp", "ftp://127.0.0.1/trevsonakt");
    server.redirect("/to-file", "file:///etc/passwd");
    // Redirects to itself without end, so the redirect count is what stops it.
    server.redirect("/loop", "/loop");
    // "/hopN" takes N redirects to reach the file.
    server.serve("/hop0", body);
    // Builds the chain /hop1 .. /hop(M+1) with M = HttpGet::maxRedirects. /hopM is the longest
    // chain accepted, and /hop(M+1) is the first refused.
    for (int i = 1; i <= HttpGet::maxRedirects + 1; ++i)
        server.redirect("/hop" + QByteArray::number(i), "/hop" + QByteArray::number(i - 1));
}

// What /proc/self/io counts as written by this process and then dropped
// before it reached the disk (a file removed while still only in memory);
// -1 where the system does not tell.
qint64 droppedWrites()
{
    // An empty result from poleProcesu gives -1, which removalDoesNotWaitForTheDisk treats as
    // "cannot measure" and skips.
    const QByteArray value = poleProcesu(obsahSouboru(QStringLiteral("/proc/self/io")), "cancelled_write_bytes");
    return value.isEmpty() ? -1 : value.toLongLong();
}

// A port with nobody listening on it.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. Once the probe closes, nothing listens on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Closes whatever modal window is still up when a scheduled step ends early,
// so a failed check cannot leave the transfer waiting for ever.
auto closeModalOnExit()
{
    // Runs when the returned guard is destroyed, whether the lambda reached its end or a QVERIFY
    // returned from it early. If no modal window is up, it does nothing.
    return qScopeGuard([] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
}

} // namespace

// Each private slot is a test function. A slot named X_data supplies the table rows that QTest
// runs X against one by one, with init and cleanup around each row.
class TestHttpGet : public QObject
{
    Q_OBJECT

    TinyHttpServer *server = nullptr;
    // Recreated in init and deleted in cleanup. Deleting a QTemporaryDir removes its directory,
    // downloaded files included.
    QTemporaryDir *dir = nullptr;

    // Parented to the test object, so each HttpGet lives for the whole run rather than one test.
    // Resume is switched on so tests can check that an existing file at the target is still
    // replaced whole.
    HttpGet *makeGet(const QString &path)
    {
        auto *get = new HttpGet(this);
        get->setResume(true);
        // The trailing slash is optional; defaults checks that both forms give the same path.
        get->setDownloadDir(dir->path() + u'/');
        get->setUrl(server->url(path));
        get->setDestinationName(QStringLiteral("trevsonakt"));
        return get;
    }
    // Where the download lands, matching the destination name set in makeGet.
    QString target() const { return dir->filePath(QStringLiteral("trevsonakt")); }

private slots:
    void initTestCase()
    {
        // Any request that went through a proxy would fail against this one.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closedPort()));
        // The loopback https server's certificate is trusted.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Added to the default configuration, so later TLS connections accept the loopback
        // server's certificate.
        tls.addCaCertificate(QSslCertificate(loopbackCertificate));
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    // Puts the process-wide proxy back once all tests are done.
    void cleanupTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void init()
    {
        server = new TinyHttpServer;
        addAnswers(*server);
        // If the server cannot start, QVERIFY fails here and the test function does not run.
        QVERIFY(server->start());
        // Needs the server's full URL, which exists only after start has picked a port, so it is
        // added here and not in addAnswers.
        server->redirect("/absolute", server->url(QStringLiteral("/trevsonakt")).toEncoded());
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        // Also drops every recorded request, so server->requests holds only the current row's
        // requests.
        delete server;
        delete dir;
        server = nullptr;
        dir = nullptr;
    }

    void defaults()
    {
        // No URL is set and no transfer starts; only getters and destinationPath are exercised.
        HttpGet get;
        QCOMPARE(get.userAgent(), QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)"));
        QCOMPARE(get.resume(), false);
        get.setDownloadDir(QStringLiteral("/opt/trevson/"));
        get.setDestinationName(QStringLiteral("trevsonakt"));
        QCOMPARE(get.destinationPath(), QStringLiteral("/opt/trevson/trevsonakt"));
        // Without the trailing slash, destinationPath still inserts exactly one separator.
        get.setDownloadDir(QStringLiteral("/opt/trevson"));
        QCOMPARE(get.destinationPath(), QStringLiteral("/opt/trevson/trevsonakt"));
    }

    void downloadsTheWholeFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("with length") << "/trevsonakt" << 200;
        QTest::newRow("without length") << "/without-length" << 200;
        QTest::newRow("redirected") << "/moved" << 200;
        QTest::newRow("content encoding kept") << "/encoded" << 200;
        QTest::newRow("redirect to a full address") << "/absolute" << 200;
        QTest::newRow("as many redirects as allowed")
            << QStringLiteral("/hop%1").arg(HttpGet::maxRedirects) << 200;
    }
    void downloadsTheWholeFile()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        // The old content is longer than the new file and begins with other bytes. Keeping any of
        // it, by resuming or by not truncating, makes the comparison below fail.
        zapisSoubor(target(), oldCopy + oldCopy + fileBody() + oldCopy);
        HttpGet *get = makeGet(path);

        // On failure, the download's own error text becomes the test's failure message.
        QVERIFY2(get->interactiveProcess(), qPrintable(get->errorString()));
        QCOMPARE(get->httpStatus(), status);
        QVERIFY(!get->wasCancelled());
        QVERIFY(get->errorString().isEmpty());
        QVERIFY(obsahSouboru(target()) == fileBody()); // the older, longer copy is gone
        // No window is left behind.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void sendsTheUserAgentAndAsksForTheWholeFile()
    {
        zapisSoubor(target(), oldCopy); // something a resume could continue
        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        QVERIFY(get->interactiveProcess());
        QCOMPARE(server->requests.size(), 1);
        const auto &request = server->requests.first();
        QCOMPARE(request.header("User-Agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)"));
        // Although resume is on and a partial file exists, no Range header is sent, so the file is
        // always fetched from its first byte.
        QVERIFY(!request.hasHeader("Range"));
        QVERIFY(request.head.startsWith("GET /trevsonakt HTTP/1.1"));

        // Same server, so the second download's request is requests.last().
        HttpGet *other = makeGet(QStringLiteral("/trevsonakt"));
        other->setUserAgent(QStringLiteral("Trevson/2"));
        QVERIFY(other->interactiveProcess());
        QCOMPARE(server->requests.last().header("User-Agent"), QByteArray("Trevson/2"));
    }

    // Each hop is a request of its own on the connection the server kept
    // open, and the file is the last answer's body alone.
    void followsARedirectKeptAlive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty redirect") << "/kept";
        QTest::newRow("redirect with a body") << "/kept-body";
    }
    void followsARedirectKeptAlive()
    {
        QFETCH(QString, path);
        HttpGet *get = makeGet(path);
        get->setUserAgent(QStringLiteral("Trevson/2"));

        QVERIFY2(get->interactiveProcess(), qPrintable(get->errorString()));
        QCOMPARE(get->httpStatus(), 200);
        QVERIFY(obsahSouboru(target()) == fileBody());
        // Exactly two requests: the redirect and the file.
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests.at(1).path, QByteArray("/kept-file"));
        // Both requests share one connection, so the client reused it instead of opening a new
        // one.
        QCOMPARE(server->requests.at(1).connection, server->requests.at(0).connection);
        for (const TinyHttpServer::Request &request : std::as_const(server->requests)) {
            QCOMPARE(request.header("User-Agent"), QByteArray("Trevson/2"));
            // Every hop asks for identity encoding, so the server has no reason to send compressed
            // bytes.
            QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
            QVERIFY(!request.hasHeader("Range"));
        }
    }

    void refusedRedirect_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::newRow("to ftp") << "/to-ftp"
                                << "Server přesměroval stahování na nepovolenou adresu ftp://127.0.0.1/trevsonakt."
                                << 1;
        QTest::newRow("to a local file") << "/to-file"
                                         << "Server přesměroval stahování na nepovolenou adresu file:///etc/passwd."
                                         << 1;
        const QString tooMany = QStringLiteral("Server přesměroval stahování příliš mnohokrát (více než %1).")
                                    .arg(HttpGet::maxRedirects);
        // With M = maxRedirects, /hop(M+1) answers M+1 requests with a 302. The client refuses to
        // follow the last one, so no request for /hop0 is ever made.
        QTest::newRow("one redirect too many") << QStringLiteral("/hop%1").arg(HttpGet::maxRedirects + 1)
                                               << tooMany << HttpGet::maxRedirects + 1;
        // A self-redirect stops after the same M+1 requests as the chain that is one hop too long.
        QTest::newRow("to itself") << "/loop" << tooMany << HttpGet::maxRedirects + 1;
    }
    void refusedRedirect()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(int, requests);
        zapisSoubor(target(), oldCopy);
        HttpGet *get = makeGet(path);

        QVERIFY(!get->interactiveProcess());
        QCOMPARE(get->errorString(), error);
        // The status reported is the last answer's, the refused 302, not 0.
        QCOMPARE(get->httpStatus(), 302);
        QVERIFY(!get->wasCancelled());
        QCOMPARE(server->requests.size(), requests);
        // The older copy at the target is removed even though no body was saved.
        QVERIFY(!QFileInfo::exists(target()));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // From https a redirect is followed to https only, never down to http.
    void secureRedirect()
    {
        // Serves the same answers over TLS with the loopback certificate and EC key.
        TinyHttpServer secure(QSslCertificate(loopbackCertificate), QSslKey(loopbackKey, QSsl::Ec));
        addAnswers(secure);
        const QByteArray plain = server->url(QStringLiteral("/trevsonakt")).toEncoded();
        // /down on the TLS server points at the plain http server's URL.
        secure.redirect("/down", plain);
        QVERIFY(secure.start());

        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        // The URL from makeGet is replaced before any request, so the plain server sees no traffic
        // from this download.
        get->setUrl(secure.url(QStringLiteral("/moved")));
        QVERIFY2(get->interactiveProcess(), qPrintable(get->errorString()));
        QVERIFY(obsahSouboru(target()) == fileBody());
        // Two requests on the TLS server: /moved and then /trevsonakt.
        QCOMPARE(secure.requests.size(), 2);

        get->setUrl(secure.url(QStringLiteral("/down")));
        QVERIFY(!get->interactiveProcess());
        QCOMPARE(get->errorString(),
                 QStringLiteral("Server přesměroval stahování na nepovolenou adresu %1.").arg(QString::fromUtf8(plain)));
        QCOMPARE(get->httpStatus(), 302);
        // Only /down was added; its target on the plain server was never requested, as the next
        // check confirms.
        QCOMPARE(secure.requests.size(), 3);
        QVERIFY(server->requests.isEmpty());
        QVERIFY(!QFileInfo::exists(target()));
    }

    // Only http and https are fetched, and https never falls back to http.
    void redirectTarget_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("target"); // empty: refused
        const QString http = QStringLiteral("http://h:81/a/b?x=1");
        const QString https = QStringLiteral("https://h/a/b");
        QTest::newRow("relative") << http << QByteArray("c") << "http://h:81/a/c";
        QTest::newRow("from the root") << http << QByteArray("/get?f=trevsonakt") << "http://h:81/get?f=trevsonakt";
        // Surrounding spaces and a trailing carriage return are trimmed before resolving.
        QTest::newRow("blanks around") << http << QByteArray(" /c \r") << "http://h:81/c";
        QTest::newRow("other host") << http << QByteArray("http://other/c") << "http://other/c";
        QTest::newRow("up to https") << http << QByteArray("https://h/c") << "https://h/c";
        QTest::newRow("https to https") << https << QByteArray("https://other:8443/c") << "https://other:8443/c";
        QTest::newRow("https, relative") << https << QByteArray("c") << "https://h/a/c";
        // A scheme-relative reference takes https from the base.
        QTest::newRow("https, no scheme") << https << QByteArray("//other/c") << "https://other/c";
        QTest::newRow("upper-case scheme") << http << QByteArray("HTTPS://h/c") << "https://h/c";
        // A downgrade is refused whatever the letter case of the scheme, as the next row also
        // checks.
        QTest::newRow("https down to http") << https << QByteArray("http://h/c") << QString();
        QTest::newRow("https down to HTTP") << https << QByteArray("HTTP://h/c") << QString();
        QTest::newRow("ftp") << http << QByteArray("ftp://h/c") << QString();
        QTest::newRow("local file") << http << QByteArray("file:///etc/passwd") << QString();
        QTest::newRow("data") << http << QByteArray("data:,trevson") << QString();
        // Rows from here on have no usable host, or no location at all, and must come back as
        // refusals.
        QTest::newRow("no host") << http << QByteArray("http:///c") << QString();
        QTest::newRow("scheme without host") << http << QByteArray("http:c") << QString();
        QTest::newRow("empty") << http << QByteArray() << QString();
        QTest::newRow("blank") << http << QByteArray("  ") << QString();
    }
    void redirectTarget()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, location);
        QFETCH(QString, target);
        // A refusal is an invalid QUrl. If a refused row comes back valid, the failure message
        // shows the URL it produced.
        const QUrl result = ::redirectTarget(QUrl(from), location);
        if (target.isEmpty())
            QVERIFY2(!result.isValid(), qPrintable(result.toString()));
        else
            QCOMPARE(result.toString(), target);
    }

    void bypassesTheApplicationsProxy()
    {
        // Qt never proxies literal loopback addresses, so go through 0.0.0.0,
        // which Linux delivers to the loopback server as well.
        const QUrl url = server->url(QStringLiteral("/trevsonakt"));
        {
            QTcpSocket probe;
            probe.setProxy(QNetworkProxy::NoProxy);
            probe.connectToHost(QStringLiteral("0.0.0.0"), quint16(url.port()));
            if (!probe.waitForConnected(5000))
                QSKIP("0.0.0.0 does not reach the loopback server here");
        }
        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        QUrl direct = url;
        direct.setHost(QStringLiteral("0.0.0.0"));
        // Only the host changes; the port and path stay those of the loopback server.
        get->setUrl(direct);
        // The application's proxy is a closed port: only a direct request succeeds.
        QVERIFY2(get->interactiveProcess(), qPrintable(get->errorString()));
        QVERIFY(obsahSouboru(target()) == fileBody());
    }

    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // 4096 and 300000 are what /reset and /cut send and what they announce.
        const QString cutShort = QStringLiteral("Stažený soubor je neúplný (4096 z 300000 bajtů).");
        QTest::newRow("404") << "/missing" << 404 << "Server odpověděl stavem 404.";
        QTest::newRow("500") << "/broken" << 500 << "Server odpověděl stavem 500.";
        QTest::newRow("connection reset") << "/reset" << 200 << cutShort;
        QTest::newRow("closed before the end") << "/cut" << 200 << cutShort;
        // The length that counts is the one the file's own answer announced.
        QTest::newRow("closed before the end, redirected") << "/moved-cut" << 200 << cutShort;
    }
    void failureLeavesNoFile()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, error);
        zapisSoubor(target(), oldCopy);
        HttpGet *get = makeGet(path);

        // Each row fails after the older copy was placed at the target, and the check at the end
        // expects that copy gone as well.
        QVERIFY(!get->interactiveProcess());
        QCOMPARE(get->httpStatus(), status);
        QVERIFY(!get->wasCancelled());
        QCOMPARE(get->errorString(), error);
        QVERIFY(!QFileInfo::exists(target()));
    }

    // A larger file fails before more than the limit reaches the disk: at
    // once when its answer announces more, else as soon as the received
    // bytes pass it. Only the file's own answer counts.
    void sizeLimit_data()
    {
        QTest::addColumn<QString>("path"); // "endless": a server that sends without end
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("error"); // empty: downloaded whole
        const qint64 whole = fileBody().size();
        // 104857600 is the 100 * 1024 * 1024 that /slow announces. The limit given in the message
        // is the 300000-byte file size.
        const QString announced =
            QStringLiteral("Server ohlásil soubor o 104857600 bajtech, povoleno je nejvýše %1 bajtů.").arg(whole);
        const QString longer = QStringLiteral("Soubor je delší, než je povoleno (nejvýše %1 bajtů).");
        // The server sends far less than it announces, then stalls.
        QTest::newRow("announced over it") << "/slow" << whole << announced;
        QTest::newRow("announced over it, redirected") << "/moved-slow" << whole << announced;
        // With a limit of 299999, the 300000 bytes sent without a length fail once the received
        // count passes the limit.
        QTest::newRow("no length, one byte over it") << "/without-length" << whole - 1 << longer.arg(whole - 1);
        QTest::newRow("sent without end") << "endless" << whole << longer.arg(whole);
        // The limit is inclusive: a file of exactly the limit is accepted, with or without a
        // length.
        QTest::newRow("exactly it") << "/trevsonakt" << whole << QString();
        QTest::newRow("exactly it, no length") << "/without-length" << whole << QString();
        QTest::newRow("a redirect's body over it") << "/moved-long" << whole << QString();
    }
    void sizeLimit()
    {
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(QString, error);
        // Constructed for every row but used only by the "endless" row.
        EndlessServer endless;
        HttpGet *get = makeGet(path);
        if (path == u"endless")
            get->setUrl(endless.url(QStringLiteral("/trevsonakt")));
        get->setSizeLimit(limit);
        // Bounds a stall that only the announced length can end.
        get->setTransferTimeout(10000);
        // A write past the limit would fail, with an error of its own.
        const FileSizeLimit disk(limit);
        QVERIFY(disk.isSet());

        const bool ok = get->interactiveProcess();
        QCOMPARE(get->errorString(), error);
        // Success and an empty error text must agree, so a failure with no message is caught too.
        QCOMPARE(ok, error.isEmpty());
        // Every row reaches a 200 answer before the limit ends it.
        QCOMPARE(get->httpStatus(), 200);
        QVERIFY(!get->wasCancelled());
        if (ok)
            QVERIFY(obsahSouboru(target()) == fileBody());
        else
            QVERIFY(!QFileInfo::exists(target()));
    }

    // A disk that fills during the download (here the file size limit): the
    // error names the system's reason, whether the first byte fails or the
    // disk fills in the middle of a piece, and the partial file goes.
    void fullDiskNamesTheReason_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room at all") << qint64(0);
        // With no room the first write fails. With 100001 bytes the earlier writes succeed, and
        // the write that crosses the limit fails part way.
        QTest::newRow("room for part of the file") << qint64(100001);
    }
    void fullDiskNamesTheReason()
    {
        QFETCH(qint64, room);
        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        bool ok = true;
        {
            // The limit lasts only for this block, so the checks below run without it.
            const FileSizeLimit disk(room);
            QVERIFY(disk.isSet());
            ok = get->interactiveProcess();
        }
        QVERIFY(!ok);
        QCOMPARE(get->errorString(), QStringLiteral("Nelze zapsat soubor %1: %2")
                                         .arg(target(), QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(get->httpStatus(), 200);
        QVERIFY(!QFileInfo::exists(target()));
    }

    // What the download wrote stays in memory until someone writes it
    // through, so removing the file (a cancel, a failure, a stop) drops it
    // at once instead of waiting for a slow disk to take it first. Where the
    // file system tells, every byte written is among those dropped.
    void removalDoesNotWaitForTheDisk_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("madeEmptyBefore"); // as the update's temporary file is
        QTest::addColumn<qint64>("written");
        QTest::newRow("downloaded, then removed") << "/trevsonakt" << true << qint64(fileBody().size());
        QTest::newRow("downloaded into a new file, then removed") << "/trevsonakt" << false
                                                                  << qint64(fileBody().size());
        QTest::newRow("cut short, removed by the download") << "/slow" << true << qint64(65536);
    }
    void removalDoesNotWaitForTheDisk()
    {
        QFETCH(QString, path);
        QFETCH(bool, madeEmptyBefore);
        QFETCH(qint64, written);
        // Whether this file system lets a removal drop what is only in memory.
        const QString probe = dir->filePath(QStringLiteral("probe"));
        // The probe writes 300000 bytes and removes them. If cancelled_write_bytes did not grow by
        // at least that much, the measurement below would mean nothing, so the test is skipped.
        const qint64 beforeProbe = droppedWrites();
        {
            QFile f(probe);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(fileBody()), fileBody().size());
        }
        QVERIFY(QFile::remove(probe));
        if (beforeProbe < 0 || droppedWrites() - beforeProbe < fileBody().size())
            QSKIP("This file system does not tell what a removal dropped.");

        // Covers both a target that already exists, empty, and one HttpGet creates itself.
        if (madeEmptyBefore)
            zapisSoubor(target(), {});
        HttpGet *get = makeGet(path);
        // 500 ms without data ends the /slow row; the finished rows complete before this matters.
        get->setTransferTimeout(500);
        const qint64 before = droppedWrites();
        // After a success the test removes the file itself. After a failure HttpGet has already
        // removed it, and the next check confirms that.
        if (get->interactiveProcess())
            QVERIFY(QFile::remove(target()));
        QVERIFY(!QFileInfo::exists(target()));
        const qint64 dropped = droppedWrites() - before;
        // For /slow, 65536 is the one piece that server sends before stalling.
        QVERIFY2(dropped >= written, qPrintable(QStringLiteral("%1 of %2 bytes").arg(dropped).arg(written)));
    }

    void unreachableServer()
    {
        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        get->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/trevsonakt").arg(closedPort())));
        QVERIFY(!get->interactiveProcess());
        // No answer was ever received, so the status stays 0.
        QCOMPARE(get->httpStatus(), 0);
        QVERIFY(!get->errorString().isEmpty());
        QVERIFY(!QFileInfo::exists(target()));
    }

    void emptySuccessIsAnEmptyFile()
    {
        HttpGet *get = makeGet(QStringLiteral("/empty"));
        QVERIFY2(get->interactiveProcess(), qPrintable(get->errorString()));
        QCOMPARE(get->httpStatus(), 204);
        // A success with no body still creates the file, at zero bytes.
        QVERIFY(QFileInfo::exists(target()));
        QCOMPARE(QFileInfo(target()).size(), 0);
    }

    void cancelMidTransfer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("direct") << "/slow";
        QTest::newRow("redirected") << "/moved-slow";
    }
    void cancelMidTransfer()
    {
        QFETCH(QString, path);
        HttpGet *get = makeGet(path);
        QString title, label, button;
        qint64 partial = 0;
        // The lambda runs while interactiveProcess is in progress, which is how it finds the
        // progress window and the partly written file.
        QTimer::singleShot(0, this, [&] {
            const auto guard = closeModalOnExit();
            // The body goes to the file as it arrives.
            QTRY_VERIFY(QFileInfo(target()).size() > 0);
            partial = QFileInfo(target()).size();
            // Checks that the modal window is a progress dialog. Its title, label and button text
            // are saved for the comparisons after the download.
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            label = dialog->labelText();
            // The first QPushButton child of the dialog is taken as its cancel button.
            auto *cancel = dialog->findChild<QPushButton *>();
            QVERIFY(cancel);
            button = cancel->text();
            cancel->click();
        });
        QVERIFY(!get->interactiveProcess());
        QVERIFY(partial > 0);
        QCOMPARE(title, QStringLiteral("Stahování"));
        QCOMPARE(label, QStringLiteral("Stahuji trevsonakt"));
        QCOMPARE(button, QStringLiteral("Storno"));
        QVERIFY(get->wasCancelled());
        // A cancel also leaves a non-empty error text.
        QVERIFY(!get->errorString().isEmpty());
        QVERIFY(!QFileInfo::exists(target()));
    }

    void windowClosedOtherwiseCancels()
    {
        HttpGet *get = makeGet(QStringLiteral("/slow"));
        QTimer::singleShot(0, this, [&] {
            const auto guard = closeModalOnExit();
            QTRY_VERIFY(QFileInfo(target()).size() > 0);
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->reject(); // as Esc does
        });
        QVERIFY(!get->interactiveProcess());
        // Rejecting the dialog counts as a cancel, the same as the button.
        QVERIFY(get->wasCancelled());
        QVERIFY(!QFileInfo::exists(target()));
    }

    // Reuses the direct and redirected /slow rows.
    void stalledTransferTimesOut_data() { cancelMidTransfer_data(); }
    void stalledTransferTimesOut()
    {
        QFETCH(QString, path);
        HttpGet *get = makeGet(path);
        // 300 ms without data ends the stall. A timeout is an error, not a cancel, as the next
        // check requires.
        get->setTransferTimeout(300);
        QVERIFY(!get->interactiveProcess());
        QVERIFY(!get->wasCancelled());
        QVERIFY(!get->errorString().isEmpty());
        QVERIFY(!QFileInfo::exists(target()));
    }

    void badDestination_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "missing/" << "trevsonakt";
        QTest::newRow("name with a folder") << "" << "../trevsonakt";
        QTest::newRow("parent") << "" << "..";
        QTest::newRow("empty name") << "" << "";
    }
    void badDestination()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        HttpGet *get = makeGet(QStringLiteral("/trevsonakt"));
        get->setDownloadDir(dir->filePath(folder));
        get->setDestinationName(name);
        QVERIFY(!get->interactiveProcess());
        QVERIFY(!get->errorString().isEmpty());
        // The destination is checked before any request, so the server records none.
        QVERIFY(server->requests.isEmpty());
        // "../trevsonakt" would land in the temporary directory's parent. This confirms nothing
        // was written there.
        QVERIFY(!QFileInfo::exists(QFileInfo(dir->path()).dir().filePath(QStringLiteral("trevsonakt"))));
    }

    void fetchSmall_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("got");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("checksum") << "/checksum" << true << QByteArray("0123abcd  trevsonakt\n");
        QTest::newRow("404") << "/missing" << false << QByteArray();
        QTest::newRow("too long") << "/huge" << false << QByteArray();
        QTest::newRow("cut") << "/cut" << false << QByteArray();
        QTest::newRow("redirected") << "/moved-checksum" << true << QByteArray("0123abcd  trevsonakt\n");
        QTest::newRow("cut after a redirect") << "/moved-cut" << false << QByteArray();
        // A refused redirect gives no value, as does any other failure, instead of a partial or
        // empty body.
        QTest::newRow("refused redirect") << "/to-file" << false << QByteArray();
    }
    void fetchSmall()
    {
        QFETCH(QString, path);
        QFETCH(bool, got);
        QFETCH(QByteArray, body);
        // Static, and writes no file. The result is the body only when the whole answer arrived
        // within smallBodyLimit.
        const std::optional<QByteArray> result = HttpGet::fetchSmall(server->url(path), QStringLiteral("UA/1"));
        QCOMPARE(result.has_value(), got);
        if (got)
            QCOMPARE(*result, body);
        // Every row makes at least one request, and its User-Agent must be the one passed in.
        QCOMPARE(server->requests.value(0).header("User-Agent"), QByteArray("UA/1"));
    }
};

// Creates the application object that the modal progress windows need and runs every private slot
// in order.
QTEST_MAIN(TestHttpGet)
#include "tst_httpget.moc"
