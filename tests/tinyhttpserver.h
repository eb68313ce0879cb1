#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <memory>

// A loopback HTTP server for tests. Each path has its own answer; any other
// path is answered "404 Not Found". It records each request's head and the
// connection it came on; a connection kept alive takes several requests.
class TinyHttpServer final : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray head;
        int connection = 0; // counted from 1 in the order they were opened
        QByteArray header(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const int colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
        bool hasHeader(const QByteArray &name) const
        {
            return head.toLower().contains("\n" + name.toLower() + ":");
        }
    };

    // Writes the whole answer to the socket itself.
    using Answer = std::function<void(QTcpSocket *)>;

    // What follows an answer: the connection closed; left open although the
    // answer said "Connection: close" (a server that stalls); or kept alive
    // for the next request, the answer's length telling where it ends.
    enum class Then { Close, Stall, KeepAlive };

    TinyHttpServer()
        : TinyHttpServer(std::make_unique<QTcpServer>(), QStringLiteral("http"))
    {
    }
    // Answers over TLS with this certificate and its key.
    TinyHttpServer(const QSslCertificate &certificate, const QSslKey &key)
        : TinyHttpServer(std::make_unique<QSslServer>(), QStringLiteral("https"))
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        static_cast<QSslServer *>(m_server.get())->setSslConfiguration(tls);
    }

    bool start() { return m_server->listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path));
    }

    void on(const QByteArray &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // "200 OK" with the body and its length.
    void serve(const QByteArray &path, const QByteArray &body, Then then = Then::Close)
    {
        on(path, [body, then](QTcpSocket *socket) { send(socket, "200 OK", body, body.size(), then); });
    }
    // "302 Found" to `location`, with the body and its length.
    void redirect(const QByteArray &path, const QByteArray &location, const QByteArray &body = {},
                  Then then = Then::KeepAlive)
    {
        on(path, [location, body, then](QTcpSocket *socket) {
            send(socket, "302 Found", body, body.size(), then, "Location: " + location + "\r\n");
        });
    }

    // A status line, the header lines in `headers` (each ending in CR LF),
    // Content-Length when announcedLength >= 0, and the body.
    static void send(QTcpSocket *socket, const QByteArray &status, const QByteArray &body,
                     qint64 announcedLength, Then then = Then::Close, const QByteArray &headers = {})
    {
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n" + headers;
        if (announcedLength >= 0)
            head += "Content-Length: " + QByteArray::number(announcedLength) + "\r\n";
        if (then != Then::KeepAlive)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n" + body);
        if (then == Then::Close)
            socket->disconnectFromHost();
    }

    QList<Request> requests;

private:
    TinyHttpServer(std::unique_ptr<QTcpServer> server, const QString &scheme)
        : m_server(std::move(server))
        , m_scheme(scheme)
    {
        // A TLS connection is pending only once its handshake is done.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                socket->setParent(this);
                socket->setProperty("connection", ++m_connections);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
                if (socket->bytesAvailable() > 0)
                    onRead(socket);
            }
        });
    }

    // Answers each complete request head in turn (requests have no body).
    void onRead(QTcpSocket *socket)
    {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        for (qsizetype end; socket->state() == QAbstractSocket::ConnectedState
                             && (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray head = buffer.left(end + 2);
            buffer.remove(0, end + 4);
            Request request{head.split(' ').value(1), head, socket->property("connection").toInt()};
            requests.append(request);
            const auto answer = m_answers.constFind(request.path);
            if (answer != m_answers.constEnd())
                (*answer)(socket);
            else
                send(socket, "404 Not Found", "<html>Not Found</html>", 22);
        }
        socket->setProperty("buffer", buffer);
    }

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme;
    QHash<QByteArray, Answer> m_answers;
    int m_connections = 0;
};
