#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

// Files and folders as the tests make and inspect them, by full path.

// Writes the whole file, replacing what it held; a failure fails the test.
inline void zapisSoubor(const QString &cesta, const QByteArray &obsah)
{
    QFile f(cesta);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(cesta));
    QCOMPARE(f.write(obsah), obsah.size());
}

// The whole file; "<missing>" when it cannot be read, which no test expects.
inline QByteArray obsahSouboru(const QString &soubor)
{
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a folder holds, files and folders, hidden ones too, by name.
inline QStringList obsahSlozky(const QString &slozka)
{
    return QDir(slozka).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The files in `slozka` whose names start with `zacatek`, hidden ones too, by name.
inline QStringList souboryZacinajici(const QString &slozka, const QString &zacatek)
{
    return QDir(slozka).entryList({zacatek + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What those files hold together, in bytes.
inline qint64 velikostSouboru(const QString &slozka, const QString &zacatek)
{
    qint64 celkem = 0;
    for (const QString &jmeno : souboryZacinajici(slozka, zacatek))
        celkem += QFileInfo(QDir(slozka).filePath(jmeno)).size();
    return celkem;
}

// A shell script marked executable. A link of that name is replaced, not
// written through.
inline void zapisSkript(const QString &cesta, const QByteArray &telo)
{
    QFile::remove(cesta);
    zapisSoubor(cesta, "#!/bin/sh\n" + telo);
    QVERIFY(QFile::setPermissions(cesta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The value of the line `pole:` in a text of /proc (status, io) or a copy
// of one, trimmed; empty when there is no such line.
inline QByteArray poleProcesu(const QByteArray &text, const QByteArray &pole)
{
    for (const QByteArray &radek : text.split('\n')) {
        if (radek.startsWith(pole + ':'))
            return radek.mid(pole.size() + 1).trimmed();
    }
    return {};
}

// Whether `signo` is in the signal mask `pole` (SigCgt: caught, SigIgn:
// ignored) of a /proc/PID/status text.
inline bool maskaObsahuje(const QByteArray &status, const QByteArray &pole, int signo)
{
    return (poleProcesu(status, pole).toULongLong(nullptr, 16) >> (signo - 1)) & 1;
}
