#pragma once

#include <QByteArray>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A loopback HTTP server that answers every request "200 OK" and then sends
// without end, as fast as the client takes it. It runs on a thread of its
// own, so it goes on sending while the test waits for a program. It stops by
// itself after `msecs`, and when destroyed; one connection at a time.
class EndlessServer final
{
public:
    // With Content-Length `announced` when >= 0, none otherwise.
    explicit EndlessServer(qint64 announced = -1, int msecs = 30000)
        : m_announced(announced)
        , m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    Q_DISABLE_COPY_MOVE(EndlessServer)

    bool isListening() const { return m_port != 0; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }
    // Requests answered so far.
    int requests() const { return m_requests; }

private:
    bool over() const { return m_stop || std::chrono::steady_clock::now() >= m_deadline; }

    // Waits a moment for `events` on `fd`; false once the server is to stop.
    bool wait(int fd, short events) const
    {
        while (!over()) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        while (wait(m_listener, POLLIN)) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            if (!wait(connection, POLLIN))
                return;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
        ++m_requests;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (m_announced >= 0)
            head += "Content-Length: " + QByteArray::number(m_announced) + "\r\n";
        head += "\r\n";
        if (!sendAll(connection, head))
            return;
        const QByteArray piece(1024 * 1024, 'x');
        while (sendAll(connection, piece)) {
        }
    }

    bool sendAll(int connection, const QByteArray &data) const
    {
        for (qsizetype done = 0; done < data.size();) {
            if (!wait(connection, POLLOUT))
                return false;
            const ssize_t put = ::send(connection, data.constData() + done, size_t(data.size() - done),
                                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
        return true;
    }

    const qint64 m_announced;
    const std::chrono::steady_clock::time_point m_deadline;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
