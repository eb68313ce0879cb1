#pragma once

#include <QList>
#include <QString>
#include <array>

class QSqlDatabase;

// One row of the company table: [0] the name (NAZEV), [1] the database path
// (CESTA), [2] the company's number (CISLO) as text.
using FirmaRadek = std::array<QString, 3>;

// Opens the main database with the installation's credentials, character set
// WIN1250 and dialect 3, without any login prompt. A local path opens through
// the embedded engine, "host:" or "host/port:" goes to a server.
// Throws AppError with the driver's text when the connection fails.
void pripojHlavniDatabazi(QSqlDatabase &db, const QString &jmeno,
                          const QString &uzivjmeno, const QString &heslo);

// The rows of MULTACI in ascending CISLO order; a null reads as empty text,
// and the blanks a CHAR column pads NAZEV and CESTA with are dropped.
// Throws AppError when the query fails.
QList<FirmaRadek> nactiFirmy(const QSqlDatabase &db);

// Connects to the main database as pripojHlavniDatabazi does, reads the
// company list and closes the connection again, also on failure: through
// the embedded engine an open connection holds the file exclusively, and
// neither a second start nor the backup tool could open it meanwhile.
QList<FirmaRadek> nactiSeznamFirem(const QString &jmeno, const QString &uzivjmeno,
                                   const QString &heslo);
