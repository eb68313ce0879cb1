#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

// A loopback HTTP server for tests. Each path has its own answer; any other
// path is answered "404 Not Found". It records each request's head.
class TinyHttpServer final : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray head;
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

    TinyHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
    }

    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void on(const QByteArray &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // "200 OK" with the body and its length.
    void serve(const QByteArray &path, const QByteArray &body)
    {
        on(path, [body](QTcpSocket *socket) { send(socket, "200 OK", body, body.size()); });
    }

    // A status line, Content-Length when announcedLength >= 0, and the body;
    // then the connection is closed unless closeAfter is false.
    static void send(QTcpSocket *socket, const QByteArray &status, const QByteArray &body,
                     qint64 announcedLength, bool closeAfter = true)
    {
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n";
        if (announcedLength >= 0)
            head += "Content-Length: " + QByteArray::number(announcedLength) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + body);
        if (closeAfter)
            socket->disconnectFromHost();
    }

    QList<Request> requests;

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            socket->setProperty("buffer", buffer);
            return;
        }
        socket->setProperty("buffer", QByteArray());
        const QByteArray head = buffer.left(end + 2);
        Request request{head.split(' ').value(1), head};
        requests.append(request);
        const auto answer = m_answers.constFind(request.path);
        if (answer != m_answers.constEnd())
            (*answer)(socket);
        else
            send(socket, "404 Not Found", "<html>Not Found</html>", 22);
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
};
