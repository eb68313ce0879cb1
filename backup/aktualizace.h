#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// The address used when zaloha.kac names none: a reserved example name that
// no one can ever own, so an installation without its own address fetches
// nothing. Each installation sets its real address in zaloha.kac.
#ifdef Q_OS_WIN
inline constexpr char vychoziAdresaAktualizace[] = "https://trevson.example/trevsonakt.exe";
#else
inline constexpr char vychoziAdresaAktualizace[] = "https://trevson.example/trevsonakt";
#endif

// The section and key of zaloha.kac that override the address.
inline constexpr char sekceAktualizace[] = "AKTUALIZACE";
inline constexpr char klicAdresy[] = "url";

// The update's file name in the executable's folder: "trevsonakt" with the
// platform's executable suffix.
QString jmenoAktualizace();

// A larger update is refused: a server that sends without end, or announces
// more, fills neither the disk nor the wait. Far above what the program is.
inline constexpr qint64 nejvetsiAktualizace = 256 * 1024 * 1024;

// The address to fetch: ours when `nastavena` (the settings' value) is blank,
// else that value. An invalid QUrl when the value is no absolute http or
// https address, so nothing else (a local file, another scheme) is fetched.
QUrl adresaAktualizace(const QString &nastavena);

// Where the checksum is published: the update's address followed by ".sha256".
QUrl adresaKontrolnihoSouctu(const QUrl &adresa);

// The SHA-256 in a checksum file as sha256sum writes it ("<hex>  <name>"):
// its first 64 hex digits, in lower case. Nothing when the file does not
// start with exactly 64 hex digits (blanks before them are passed over).
std::optional<QByteArray> kontrolniSoucet(const QByteArray &obsah);

// The SHA-256 of a file in lower-case hex; nothing when it cannot be read.
std::optional<QByteArray> sha256Souboru(const QString &cesta);

// Why the downloaded file may not be started, given the published checksum
// file's content; empty when it is not empty and its SHA-256 is the
// published one.
QString overAktualizaci(const QString &soubor, const QByteArray &obsahSouctu);
