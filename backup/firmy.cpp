/*
 * Opens the main database through Qt's QIBASE driver and reads the company table MULTACI into rows
 * of name, path and number. nactiSeznamFirem registers a fresh named connection per call, opens it
 * with pripojHlavniDatabazi and reads it with nactiFirmy. Its scope guards close and remove the
 * connection whether it returns or throws. Every failure becomes an AppError carrying the driver's
 * and the database's texts.
 */
#include "backup/firmy.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "components/apperror.h"

namespace {

QString chybovyText(const QSqlError &chyba)
{
    const QString db = chyba.databaseText().trimmed();
    const QString driver = chyba.driverText().trimmed();
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty())
        return db;
    // With both texts present the result is "driver: database"; either one alone is given as it
    // is.
    return driver + QStringLiteral(": ") + db;
}

// A CHAR column comes back padded with blanks.
QString bezKoncovychMezer(QString text)
{
    qsizetype konec = text.size();
    // Only spaces are cut, and only at the end: "ABC  " gives "ABC", while leading blanks stay.
    while (konec > 0 && text.at(konec - 1) == u' ')
        --konec;
    text.truncate(konec);
    return text;
}

} // namespace

void pripojHlavniDatabazi(QSqlDatabase &db, const QString &jmeno,
                          const QString &uzivjmeno, const QString &heslo)
{
    db.setDatabaseName(jmeno);
    db.setUserName(uzivjmeno);
    db.setPassword(heslo);
    // The driver always speaks SQL dialect 3; the character set goes in the DPB.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1250"));
    if (!db.open())
        throw AppError(chybovyText(db.lastError()));
}

QList<FirmaRadek> nactiFirmy(const QSqlDatabase &db)
{
    QSqlQuery TabMultaci(db);
    TabMultaci.setForwardOnly(true);
    if (!TabMultaci.exec(QStringLiteral("select * from multaci order by cislo ascending")))
        throw AppError(chybovyText(TabMultaci.lastError()));
    QList<FirmaRadek> radky;
    while (TabMultaci.next()) {
        radky.append({bezKoncovychMezer(TabMultaci.value(QStringLiteral("NAZEV")).toString()),
                      bezKoncovychMezer(TabMultaci.value(QStringLiteral("CESTA")).toString()),
                      TabMultaci.value(QStringLiteral("CISLO")).toString()});
    }
    // next() also returns false on a fetch error, so the loop's end alone does not prove every row
    // was read.
    if (TabMultaci.lastError().isValid())
        throw AppError(chybovyText(TabMultaci.lastError()));
    return radky;
}

QList<FirmaRadek> nactiSeznamFirem(const QString &jmeno, const QString &uzivjmeno,
                                   const QString &heslo)
{
    // The counter gives each call its own connection name, "DbFrin-1", "DbFrin-2", and so on, so a
    // name still registered is never reused.
    static int poradi = 0;
    const QString spojeni = QStringLiteral("DbFrin-%1").arg(++poradi);
    // Declared in this order, the connection is closed, then released, then removed.
    const auto odeber = qScopeGuard([&spojeni] { QSqlDatabase::removeDatabase(spojeni); });
    QSqlDatabase DbFrin = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), spojeni);
    const auto zavri = qScopeGuard([&DbFrin] { DbFrin.close(); });
    pripojHlavniDatabazi(DbFrin, jmeno, uzivjmeno, heslo);
    return nactiFirmy(DbFrin);
}
