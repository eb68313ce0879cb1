/*
 * Builds Firebird test fixtures by driving the isql and gbak command-line tools. A temporary
 * Installation folder holds data/base/frin.gdb, whose multaci table lists companies, plus
 * data/Frin.set and copies or links of the program and gbak. Free functions create company
 * databases, read one column back through isql, and restore gbak archives into throwaway folders
 * for checking. Most failures throw std::runtime_error; readFile and restoreArchiveQuery return
 * empty results instead.
 */
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// Searches PATH for each name in order and returns the first hit, or an empty string if none is
// found.
QString firstExisting(const QStringList &names)
{
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Returns the tool's merged stdout and stderr, and throws if the tool cannot start within 10 s or
// exits abnormally or with a nonzero code.
QString runTool(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(("cannot start " + program).toStdString());
    if (!input.isEmpty())
        p.write(input);
    // Closing the write channel even without input gives the tool end of input, so a
    // script-reading tool does not wait forever.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + out).toStdString());
    return out;
}

} // namespace

// Turns a value into an SQL literal: null gives null, Int 5 gives 5, and O'Brien gives 'O''Brien'.
// Every other type is quoted as text.
QString sqlText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return value.toString();
    QString text = value.toString();
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString firebirdGbak()
{
    // Looked up once per process, so a later PATH change is not seen.
    static const QString gbak = firstExisting({QStringLiteral("gbak")});
    return gbak;
}

QString firebirdIsql()
{
    // isql-fb is tried before isql.
    static const QString isql = firstExisting({QStringLiteral("isql-fb"), QStringLiteral("isql")});
    return isql;
}

void runIsql(const QString &script)
{
    runTool(firebirdIsql(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                             QStringLiteral("UTF8")},
            script.toUtf8());
}

Installation::Installation()
{
    // createMainDatabase expects data/base to already exist.
    QDir(m_dir.path()).mkpath(QStringLiteral("data/base"));
}

QString Installation::root() const
{
    // The trailing separator lets path() be plain concatenation.
    return m_dir.path() + QDir::separator();
}

QString Installation::path(const QString &relative) const
{
    return root() + relative;
}

void Installation::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A short write fails just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + file).toStdString());
}

QByteArray Installation::readFile(const QString &relative) const
{
    QFile f(path(relative));
    // A missing file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void Installation::writeFrinSetText(const QString &text) const
{
    writeFile(QStringLiteral("data/Frin.set"), text.toUtf8());
}

void Installation::writeFrinSet(const QString &user, const QString &password) const
{
    // For user "a" and password "b", the text is "[IB]\r\na\r\nb\r\n".
    writeFrinSetText(QStringLiteral("[IB]\r\n%1\r\n%2\r\n").arg(user, password));
}

namespace {

QString insertRows(const QList<FixtureCompany> &rows)
{
    QString script;
    for (const FixtureCompany &row : rows) {
        // The fourth column, pocbytu, is always 0.
        script += QStringLiteral("insert into multaci values (%1, %2, %3, 0);\n")
                      .arg(sqlText(row.cislo), sqlText(row.nazev), sqlText(row.cesta));
    }
    return script + QStringLiteral("commit;\n");
}

} // namespace

void Installation::createMainDatabase(const QList<FixtureCompany> &rows, bool charColumns) const
{
    // charColumns selects fixed-width char columns instead of varchar for nazev and cesta.
    const QString text = charColumns ? QStringLiteral("char") : QStringLiteral("varchar");
    const QString script = QStringLiteral(
        "create database '%1' user 'SYSDBA' default character set WIN1250;\n"
        "create table multaci (cislo integer, nazev %2(60), cesta %2(250), pocbytu integer);\n"
        "grant select on multaci to public;\n")
                         .arg(path(QStringLiteral("data/base/frin.gdb")), text);
    runIsql(script + insertRows(rows));
}

void Installation::addCompanies(const QList<FixtureCompany> &rows) const
{
    // Adds rows to an existing frin.gdb, using the same inserts and final commit.
    runIsql(QStringLiteral("connect '%1' user 'SYSDBA';\n").arg(path(QStringLiteral("data/base/frin.gdb")))
            + insertRows(rows));
}

void Installation::linkGbak() const
{
    // The old link is removed first, because QFile::link fails when the target name already
    // exists.
    QFile::remove(path(QStringLiteral("gbak")));
    if (!QFile::link(firebirdGbak(), path(QStringLiteral("gbak"))))
        throw std::runtime_error("cannot link gbak");
}

QString Installation::copyProgram() const
{
    const QString target = path(QStringLiteral("trevson"));
    // QFile::copy does not overwrite, so any earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(TREVSON_EXE), target))
        throw std::runtime_error("cannot copy the program");
    return target;
}

void createCompanyDatabase(const QString &file, int rows, const QString &tag, const QString &owner)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString script = QStringLiteral(
        "create database '%1' user '%2' default character set UTF8;\n"
        "create table data (id integer not null primary key, text varchar(200));\n")
                         .arg(file, owner);
    // With rows 2 and tag "A", this inserts (1, 'A 1') and (2, 'A 2'); with rows 0 the table stays
    // empty.
    for (int i = 1; i <= rows; ++i)
        script += QStringLiteral("insert into data values (%1, '%2 %1');\n").arg(i).arg(tag);
    script += QStringLiteral("commit;\n");
    runIsql(script);
}

QStringList queryColumn(const QString &database, const QString &select)
{
    const QString out = runTool(firebirdIsql(),
                                {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                 QStringLiteral("UTF8"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                 database},
                                (QStringLiteral("set heading off;\n") + select + u'\n').toUtf8());
    QStringList values;
    // With headings off, each non-blank trimmed line is one value.
    for (const QString &line : out.split(u'\n')) {
        const QString value = line.trimmed();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

QStringList restoreArchiveQuery(const QString &archive, const QString &select)
{
    QTemporaryDir dir;
    const QString restored = dir.filePath(QStringLiteral("restored.fdb"));
    // Any failure of gbak or isql gives an empty list, and the restored file goes away with dir.
    try {
        runTool(firebirdGbak(), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                 archive, restored});
        return queryColumn(restored, select);
    } catch (const std::exception &) {
        return {};
    }
}

QStringList restoreArchiveRows(const QString &archive)
{
    return restoreArchiveQuery(archive, QStringLiteral("select text from data order by id;"));
}
