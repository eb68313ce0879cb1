#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <memory>

class QProcess;
class QTemporaryDir;

// A private Firebird 3 SuperServer on 127.0.0.1 for tests that need a real
// server checking user names and passwords. It runs from its own temporary
// folder: configuration, security database, lock and sort files never touch
// the system installation, a system server or other tests running in
// parallel. Clients reach it through prefix() with the default client
// configuration; they need no special environment.
class FirebirdServer final
{
public:
    FirebirdServer();
    // Stops the server if it runs and removes its folder.
    ~FirebirdServer();
    Q_DISABLE_COPY_MOVE(FirebirdServer)

    // Prepares the folder (first time only) and starts the server on a free
    // loopback port. Waits a bounded time; on failure `error` says why.
    bool start(QString *error = nullptr);
    // Stops the server (SIGTERM, then SIGKILL); the folder stays until
    // destruction, so start() can run it again with the same users.
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    // "127.0.0.1/<port>:", put before a server-side path or "service_mgr".
    QString prefix() const;
    // The private folder, empty before the first start().
    QString folder() const;
    // The random SYSDBA password of the private security database.
    QString sysdbaPassword() const { return m_sysdbaPassword; }

    // Adds an SRP user through the running server, logged in as SYSDBA.
    // The password travels on standard input, never on a command line.
    bool createUser(const QString &name, const QString &password, QString *error = nullptr);

private:
    bool prepareFolder(QString *error);
    bool writeConfig(int port, QString *error) const;
    bool launch(int port, QString *error);
    QString path(const QString &relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QProcessEnvironment m_serverEnvironment;
    QString m_sysdbaPassword;
    int m_port = 0;
};
