/*
 * Chooses the update's file name and download address, derives where its checksum is published,
 * and checks a downloaded file against that checksum. adresaAktualizace falls back to the built-in
 * address only for a blank setting. overAktualizaci first refuses an empty file, then parses the
 * checksum file with kontrolniSoucet, hashes the download with sha256Souboru and compares the two
 * lower-case hex strings. It gives the first failure's message, or an empty string.
 */
#include "backup/aktualizace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString jmenoAktualizace()
{
#ifdef Q_OS_WIN
    return QStringLiteral("trevsonakt.exe");
#else
    return QStringLiteral("trevsonakt");
#endif
}

QUrl adresaAktualizace(const QString &nastavena)
{
    const QString text = nastavena.trimmed();
    if (text.isEmpty())
        return QUrl(QString::fromLatin1(vychoziAdresaAktualizace));
    const QUrl adresa(text, QUrl::StrictMode);
    const QString schema = adresa.scheme().toLower();
    if (!adresa.isValid() || adresa.host().isEmpty()
        || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return {};
    return adresa;
}

QUrl adresaKontrolnihoSouctu(const QUrl &adresa)
{
    return QUrl::fromEncoded(adresa.adjusted(QUrl::RemoveFragment).toEncoded() + ".sha256",
                             QUrl::StrictMode);
}

std::optional<QByteArray> kontrolniSoucet(const QByteArray &obsah)
{
    constexpr qsizetype delka = 64;
    const QByteArray text = obsah.trimmed();
    const auto jeHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (text.size() < delka)
        return std::nullopt;
    for (qsizetype i = 0; i < delka; ++i) {
        if (!jeHex(text.at(i)))
            return std::nullopt;
    }
    // A longer run of hex digits is another kind of digest, not this one.
    if (text.size() > delka && jeHex(text.at(delka)))
        return std::nullopt;
    // Lower case matches what toHex gives, so the comparison in overAktualizaci is byte for byte.
    return text.left(delka).toLower();
}

std::optional<QByteArray> sha256Souboru(const QString &cesta)
{
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&soubor))
        return std::nullopt;
    return hash.result().toHex();
}

QString overAktualizaci(const QString &soubor, const QByteArray &obsahSouctu)
{
    // An empty file is no program, whatever checksum is published for it.
    const QFileInfo info(soubor);
    // A path that is no file skips this test and fails at the read below.
    if (info.isFile() && info.size() == 0)
        return QStringLiteral("Stažený soubor je prázdný.");
    const std::optional<QByteArray> zverejneny = kontrolniSoucet(obsahSouctu);
    if (!zverejneny)
        return QStringLiteral("Kontrolní součet na serveru nemá platný tvar.");
    const std::optional<QByteArray> spocteny = sha256Souboru(soubor);
    if (!spocteny)
        return QStringLiteral("Stažený soubor %1 nelze přečíst.").arg(QDir::toNativeSeparators(soubor));
    if (*spocteny != *zverejneny)
        return QStringLiteral("Kontrolní součet staženého souboru nesouhlasí.");
    return {};
}
