#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A row of MULTACI. A null QVariant stores SQL NULL.
struct FixtureCompany
{
    QVariant cislo;
    QVariant nazev;
    QVariant cesta;
};

// A throw-away installation in a temporary folder: data/Frin.set, the main
// database data/base/frin.gdb with its MULTACI table, company databases and
// a gbak link, all made with Firebird's own tools through the embedded engine.
class Installation final
{
public:
    Installation();

    bool isValid() const { return m_dir.isValid(); }
    // The folder with its trailing separator, as the program sees its own.
    QString root() const;
    QString path(const QString &relative) const;

    // data/Frin.set with the given text, written as UTF-8.
    void writeFrinSetText(const QString &text) const;
    // The common case: section IB with user and password only.
    void writeFrinSet(const QString &user = QStringLiteral("SYSDBA"),
                      const QString &password = QStringLiteral("masterkey")) const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

    // data/base/frin.gdb with MULTACI holding these rows (inserted in the
    // order given, so CISLO order can differ from storage order). NAZEV and
    // CESTA are VARCHAR, or CHAR (padded with blanks) when `charColumns`.
    void createMainDatabase(const QList<FixtureCompany> &rows, bool charColumns = false) const;
    // Adds rows to MULTACI of an existing main database.
    void addCompanies(const QList<FixtureCompany> &rows) const;

    // A symbolic link named gbak in the installation folder to Firebird's gbak.
    void linkGbak() const;

    // Copies the built program into the installation; returns its path.
    QString copyProgram() const;

private:
    QTemporaryDir m_dir;
};

// Firebird's tools, found once.
QString firebirdGbak();
QString firebirdIsql();

// A value as an SQL literal: null, a number, or a quoted string.
QString sqlText(const QVariant &value);

// Runs an isql script against the embedded engine; throws on failure.
void runIsql(const QString &script);

// A company database with table DATA(ID, TEXT) holding `rows` rows whose
// texts start with `tag`, owned by `owner` (the embedded engine trusts the
// name; only the owner or SYSDBA may back a database up).
void createCompanyDatabase(const QString &file, int rows, const QString &tag,
                           const QString &owner = QStringLiteral("SYSDBA"));

// Restores an archive with gbak -c into a temporary database and returns
// the single column that `select` reads from it; empty list on failure.
QStringList restoreArchiveQuery(const QString &archive, const QString &select);

// The TEXT column of table DATA in ID order, of the restored archive.
QStringList restoreArchiveRows(const QString &archive);

// Reads a query's single-column result through isql; used to check restores.
QStringList queryColumn(const QString &database, const QString &select);
