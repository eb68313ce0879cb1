#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

// An HTTP download behind its own modal window that shows the transfer and
// lets the user cancel it. Always fetches the whole file, straight from the
// server (no proxy), following up to maxRedirects redirects to http or https
// addresses (never from https to http). The network reads no further ahead
// than readBufferSize of what has reached the file, so memory stays bounded
// however fast the server sends.
class HttpGet final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpGet)

public:
    static QString defaultUserAgent();

    explicit HttpGet(QObject *parent = nullptr);
    ~HttpGet() override;

    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

    // The folder, with or without a trailing separator.
    QString downloadDir() const { return m_downloadDir; }
    void setDownloadDir(const QString &dir) { m_downloadDir = dir; }

    // A bare file name inside downloadDir().
    QString destinationName() const { return m_destinationName; }
    void setDestinationName(const QString &name) { m_destinationName = name; }

    // The name the window shows; destinationName() when empty.
    QString shownName() const { return m_shownName; }
    void setShownName(const QString &name) { m_shownName = name; }

    // A larger file fails: at once when its answer announces more, else as
    // soon as the bytes received pass it, before they reach the file. 0
    // takes any size.
    qint64 sizeLimit() const { return m_sizeLimit; }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // Kept for callers that set it; the download always starts from the first
    // byte and replaces the file, so a stale partial file never survives.
    bool resume() const { return m_resume; }
    void setResume(bool resume) { m_resume = resume; }

    // A transfer that receives nothing for this long fails; 0 waits forever.
    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int msecs) { m_transferTimeout = msecs; }

    QString destinationPath() const;

    static constexpr int maxRedirects = 10;
    static constexpr qint64 readBufferSize = 1024 * 1024;

    // Shows the modal download window and returns when it has closed. True only
    // when the last answer was 2xx and its whole body reached the file; on any
    // failure or cancel the partly written file is removed.
    bool interactiveProcess(QWidget *parent = nullptr);

    // About the last transfer.
    QString errorString() const { return m_errorString; }
    int httpStatus() const { return m_httpStatus; } // of the last answer; 0 when none came
    bool wasCancelled() const { return m_cancelled; }

    // A short body (up to smallBodyLimit bytes) fetched behind the same modal
    // window, or nothing on failure, cancel, a non-2xx status or a larger body.
    static constexpr qint64 smallBodyLimit = 1024 * 1024;
    static std::optional<QByteArray> fetchSmall(const QUrl &url, const QString &userAgent,
                                                QWidget *parent = nullptr);

private:
    struct Outcome
    {
        bool ok = false;
        bool cancelled = false;
        int httpStatus = 0;
        QString errorString;
    };
    // Takes each arriving piece of a 2xx body; a non-empty result is an error
    // that stops the transfer.
    using Sink = std::function<QString(const QByteArray &)>;

    static Outcome transfer(const QUrl &url, const QString &userAgent, int transferTimeout,
                            qint64 sizeLimit, const QString &shownName, QWidget *parent,
                            const Sink &sink);

    QString m_userAgent;
    QUrl m_url;
    QString m_downloadDir;
    QString m_destinationName;
    QString m_shownName;
    qint64 m_sizeLimit = 0;
    bool m_resume = false;
    int m_transferTimeout = 60000;

    QString m_errorString;
    int m_httpStatus = 0;
    bool m_cancelled = false;
};
