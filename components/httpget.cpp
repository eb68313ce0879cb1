#include "components/httpget.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>

#include "components/redirect.h"

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString writeError(const QFile &file)
{
    return QStringLiteral("Nelze zapsat soubor %1: %2")
        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

// Writes the whole piece; an error, with the system's reason, when it can't.
// A full disk or the file size limit first shows as a short write that
// records no reason: writing the rest then fails with one.
QString writeAll(QFile &file, const QByteArray &piece)
{
    for (qint64 written = 0; written < piece.size();) {
        const qint64 n = file.write(piece.constData() + written, piece.size() - written);
        if (n <= 0)
            return writeError(file);
        written += n;
    }
    return {};
}

} // namespace

QString HttpGet::defaultUserAgent()
{
    return QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)");
}

HttpGet::HttpGet(QObject *parent)
    : QObject(parent)
    , m_userAgent(defaultUserAgent())
{
}

HttpGet::~HttpGet() = default;

QString HttpGet::destinationPath() const
{
    return QDir(m_downloadDir).filePath(m_destinationName);
}

HttpGet::Outcome HttpGet::transfer(const QUrl &url, const QString &userAgent, int transferTimeout,
                                   qint64 sizeLimit, const QString &shownName, QWidget *parent,
                                   const Sink &sink)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Stahování"));
    dialog.setLabelText(QStringLiteral("Stahuji ") + shownName);
    dialog.setCancelButtonText(QStringLiteral("Storno"));
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Our own bar: QProgressDialog::setValue would spin the event loop inside
    // the reply's signal handlers.
    auto *bar = new QProgressBar;
    bar->setRange(0, 0);
    dialog.setBar(bar);

    // The reply of the current hop, owned by the manager.
    QNetworkReply *reply = nullptr;
    int redirects = 0;
    bool finished = false;
    bool cancelled = false;
    // Why the file's transfer was stopped: the sink's error or the size limit.
    QString stopError;
    QString refusal;
    qint64 received = 0;
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto stop = [&](const QString &error) {
        stopError = error;
        reply->abort();
    };
    const auto take = [&] {
        const QByteArray piece = reply->readAll();
        // An error page or a redirect's body is not the file.
        if (piece.isEmpty() || !stopError.isEmpty() || !isSuccess(status()))
            return;
        if (sizeLimit > 0 && received + piece.size() > sizeLimit) {
            stop(QStringLiteral("Soubor je delší, než je povoleno (nejvýše %1 bajtů).").arg(sizeLimit));
            return;
        }
        received += piece.size();
        const QString error = sink(piece);
        if (!error.isEmpty())
            stop(error);
    };
    // Redirects are followed here, each hop its own request and reply: a
    // reply that follows them itself may hold the headers of more than one
    // answer, and only the last answer's length tells whether the file came
    // whole. The rules are those of Qt's own default: http and https only,
    // never from https down to http.
    std::function<void(const QUrl &)> start = [&](const QUrl &target) {
        QNetworkRequest request(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        // The bytes as the server holds them: no transparent decompression, so
        // the received length can be held against Content-Length.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setTransferTimeout(transferTimeout);
        reply = manager.get(request);
        // The network waits while this much is unread, so a server that
        // sends faster than the disk takes it piles nothing up in memory.
        reply->setReadBufferSize(readBufferSize);

        connect(reply, &QNetworkReply::metaDataChanged, &dialog, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (sizeLimit > 0 && isSuccess(status()) && length.isValid() && length.toLongLong() > sizeLimit) {
                stop(QStringLiteral("Server ohlásil soubor o %1 bajtech, povoleno je nejvýše %2 bajtů.")
                         .arg(length.toLongLong())
                         .arg(sizeLimit));
            }
        });
        connect(reply, &QNetworkReply::readyRead, &dialog, take);
        connect(reply, &QNetworkReply::downloadProgress, &dialog, [&, bar](qint64 done, qint64 total) {
            if (total > 0 && isSuccess(status())) {
                bar->setRange(0, 1000);
                bar->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
            }
        });
        connect(reply, &QNetworkReply::finished, &dialog, [&] {
            if (!cancelled && stopError.isEmpty() && isRedirect(status()) && reply->hasRawHeader("Location")) {
                const QByteArray location = reply->rawHeader("Location");
                const QUrl next = redirectTarget(reply->url(), location);
                if (!next.isValid()) {
                    refusal = QStringLiteral("Server přesměroval stahování na nepovolenou adresu %1.")
                                  .arg(QString::fromUtf8(location));
                } else if (redirects == maxRedirects) {
                    refusal = QStringLiteral("Server přesměroval stahování příliš mnohokrát (více než %1).")
                                  .arg(maxRedirects);
                } else {
                    ++redirects;
                    reply->deleteLater();
                    start(next);
                    return;
                }
            }
            finished = true;
            dialog.accept();
        });
    };
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        if (!finished) {
            cancelled = true;
            reply->abort();
        }
    });

    start(url);
    if (!finished)
        dialog.exec();
    if (!finished) {
        // The window went without its Cancel button (Esc, closed by its owner).
        cancelled = true;
        reply->abort();
    }
    if (!cancelled && stopError.isEmpty() && reply->isOpen())
        take();

    Outcome out;
    out.httpStatus = status();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (cancelled) {
        out.cancelled = true;
        out.errorString = QStringLiteral("Stahování bylo přerušeno.");
    } else if (!stopError.isEmpty()) {
        out.errorString = stopError;
    } else if (!refusal.isEmpty()) {
        out.errorString = refusal;
    } else if (out.httpStatus != 0 && !isSuccess(out.httpStatus)) {
        out.errorString = QStringLiteral("Server odpověděl stavem %1.").arg(out.httpStatus);
    } else if (out.httpStatus != 0 && length.isValid() && length.toLongLong() != received) {
        // Before the network error: a connection lost mid-body is told in
        // these terms, with the length the file's answer announced.
        out.errorString = QStringLiteral("Stažený soubor je neúplný (%1 z %2 bajtů).")
                              .arg(received)
                              .arg(length.toLongLong());
    } else if (reply->error() != QNetworkReply::NoError) {
        out.errorString = reply->errorString();
    } else {
        out.ok = true;
    }
    return out;
}

bool HttpGet::interactiveProcess(QWidget *parent)
{
    m_errorString.clear();
    m_httpStatus = 0;
    m_cancelled = false;

    if (!m_url.isValid() || m_url.isRelative()) {
        m_errorString = QStringLiteral("Neplatná adresa pro stažení: %1").arg(m_url.toString());
        return false;
    }
    // A bare name: nothing may steer the file out of the download folder.
    if (m_destinationName.isEmpty() || m_destinationName == u"." || m_destinationName == u".."
        || m_destinationName.contains(u'/') || m_destinationName.contains(QDir::separator())) {
        m_errorString = QStringLiteral("Neplatný název souboru: %1").arg(m_destinationName);
        return false;
    }

    QFile file(destinationPath());
    // Unbuffered: each piece is with the system as soon as it has arrived.
    // Truncated only when it holds something: on ext4 a file truncated to
    // nothing counts as one being replaced, and its close sends all of it to
    // the disk; removing it then waits until the disk has taken it. A file
    // that was merely written keeps its pages in memory until it is written
    // through, and a cancel or a stop drops them at once.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)
        || (file.size() > 0 && !file.resize(0))) {
        m_errorString = writeError(file);
        return false;
    }

    const Outcome out = transfer(m_url, m_userAgent, m_transferTimeout, m_sizeLimit,
                                 m_shownName.isEmpty() ? m_destinationName : m_shownName, parent,
                                 [&file](const QByteArray &piece) { return writeAll(file, piece); });
    m_httpStatus = out.httpStatus;
    m_cancelled = out.cancelled;
    m_errorString = out.errorString;

    bool ok = out.ok;
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        m_errorString = writeError(file);
        ok = false;
    }
    if (!ok)
        file.remove();
    return ok;
}

std::optional<QByteArray> HttpGet::fetchSmall(const QUrl &url, const QString &userAgent, QWidget *parent)
{
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QByteArray body;
    const Outcome out = transfer(url, userAgent, 60000, smallBodyLimit, url.fileName(), parent,
                                 [&body](const QByteArray &piece) -> QString {
                                     body += piece;
                                     return {};
                                 });
    if (!out.ok)
        return std::nullopt;
    return body;
}
