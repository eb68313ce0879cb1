/*
 * Reads and writes INI-style settings files by loading every line, editing the list in memory and
 * writing it all back. readLines decodes UTF-8 or falls back to Windows-1250, sectionsNamed finds
 * sections by a case-insensitive header match, and entryOf splits a line into name and value.
 * Reads use only the first section of a name, while removal takes every one. Each change goes
 * through writeLines, which saves UTF-8 with CRLF line ends, so a Windows-1250 file becomes UTF-8
 * after any write.
 */
#include "components/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "components/trim.h"

#include <optional>
#include <vector>

namespace {

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

bool isEnclosedInQuotes(const QString &text)
{
    // Both ends must be the same quote: "'x\"" is not enclosed, and a lone quote character is too
    // short.
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

QString decodedValue(const QString &raw)
{
    // Trimming comes before unquoting: surrounding blanks go, while blanks inside the quotes stay.
    QString value = trimControls(raw);
    if (isEnclosedInQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Line breaks would let a text open lines (and sections) of its own.
QString singleLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString encodedValue(const QString &value)
{
    const QString text = singleLine(value);
    // Quotes are added when decodedValue would otherwise change the text, by trimming its ends or
    // stripping quotes it already has. For example, "x" with its quotes is written as ""x"" and
    // reads back as "x".
    const bool needsQuotes = !text.isEmpty()
        && (trimControls(text) != text || isEnclosedInQuotes(text));
    return needsQuotes ? u'"' + text + u'"' : text;
}

// The accounting application writes its settings files in Windows-1250; ours are UTF-8.
QString decodedText(const QByteArray &bytes)
{
    // Stateless, so one bad UTF-8 sequence anywhere sets hasError, and the whole file is then
    // decoded again as Windows-1250.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250", QStringConverter::Flag::Stateless);
    // Without that codec, Latin-1 still maps every byte to a character.
    if (!cp1250.isValid())
        return QString::fromLatin1(bytes);
    return cp1250(bytes);
}

QStringList readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = decodedText(file.readAll());
    // An unreadable or empty file gives no lines, so a later write starts a fresh file.
    if (text.isEmpty())
        return {};
    // "a\nb\n" splits into "a", "b" and "", and the empty last piece is dropped.
    QStringList lines = text.split(u'\n');
    if (lines.back().isEmpty())
        lines.removeLast(); // the final line end opens no line
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Text after the first ']' is ignored, so "[Main] ; x" names Main. A line with '[' but no ']' is
// not a header and stays part of the current section.
std::optional<QString> sectionName(const QString &line)
{
    const QString text = trimControls(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimControls(text.mid(1, close - 1));
}

struct Entry
{
    QString name;
    QString value;
    bool hasValue = true;  // false for a bare line without '='
};

std::optional<Entry> entryOf(const QString &line)
{
    // Only a line that begins with ';' is a comment; a ';' further on is part of the name or
    // value.
    if (trimControls(line).startsWith(u';'))
        return std::nullopt;
    // The first '=' splits the line: "a=b=c" gives the name a and the value b=c.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        // A bare line is a key without a value, as the Windows functions
        // list it; the installation's settings are written that way.
        const QString name = trimControls(line);
        if (name.isEmpty())
            return std::nullopt;
        // Blank lines give no entry.
        return Entry{name, QString(), false};
    }
    return Entry{trimControls(line.left(eq)), decodedValue(line.mid(eq + 1))};
}

// Lines [header, end) of one section, header line included.
struct SectionRange
{
    qsizetype header;
    qsizetype end;
};

std::vector<SectionRange> sectionsNamed(const QStringList &lines, const QString &section)
{
    const QString wanted = trimControls(section);
    std::vector<SectionRange> found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i));
        if (!name || name->compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        // A section runs to the next header of any name or to the end of the file.
        while (end < lines.size() && !sectionName(lines.at(end)))
            ++end;
        found.push_back({i, end});
        // The outer ++i then lands on the header that ended this section, so a later section of
        // the same name is still found.
        i = end - 1;
    }
    return found;
}

std::vector<Entry> entriesOf(const QStringList &lines, const QString &section)
{
    const auto sections = sectionsNamed(lines, section);
    if (sections.empty())
        return {};
    std::vector<Entry> entries;
    // Later sections of the same name are not read.
    for (qsizetype i = sections.front().header + 1; i < sections.front().end; ++i) {
        if (auto entry = entryOf(lines.at(i)))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

void removeSections(QStringList &lines, const QString &section)
{
    const auto sections = sectionsNamed(lines, section);
    // Removed from the last range back, so the indices of the ranges still to go are unchanged.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        lines.remove(it->header, it->end - it->header);
}

void putString(QStringList &lines, const QString &section, const QString &name, const QString &value)
{
    // Trimmed the same way lookups trim, so sectionsNamed and entryOf find the written header and
    // name again.
    const QString sectionText = trimControls(singleLine(section));
    const QString nameText = trimControls(singleLine(name));
    const QString newLine = nameText + u'=' + encodedValue(value);

    const auto sections = sectionsNamed(lines, sectionText);
    if (sections.empty()) {
        // A new section goes at the end, a blank line apart from the one before.
        if (!lines.isEmpty() && !trimControls(lines.back()).isEmpty())
            lines.append(QString());
        lines.append(u'[' + sectionText + u']');
        lines.append(newLine);
        return;
    }

    const SectionRange range = sections.front();
    qsizetype replaced = -1;
    qsizetype lastFilled = range.header;
    // The first non-blank line met from the end is the section's last one; blank lines after it
    // stay below the new entry. Removing a later duplicate shifts only lines after i, so the walk
    // stays valid.
    for (qsizetype i = range.end - 1; i > range.header; --i) {
        if (lastFilled == range.header && !trimControls(lines.at(i)).isEmpty())
            lastFilled = i;
        const auto entry = entryOf(lines.at(i));
        if (!entry || entry->name.compare(nameText, Qt::CaseInsensitive) != 0)
            continue;
        // Walking backwards: later duplicates go, the first one is replaced.
        if (replaced >= 0)
            lines.remove(replaced);
        replaced = i;
    }
    // With x=1, y=2 and X=3 in one section, writing x keeps the new line where x=1 stood and
    // deletes X=3.
    if (replaced >= 0)
        lines[replaced] = newLine;
    else
        lines.insert(lastFilled + 1, newLine); // after the section's last non-blank line
}

[[noreturn]] void throwWriteError(const QString &fileName)
{
    throw IniFileError(QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(fileName));
}

// Written beside the file and renamed over it, so a failure leaves the old
// file whole.
void writeLines(const QString &fileName, const QStringList &lines)
{
    const QFileInfo info(fileName);
    // A folder or a read-only file fails here with the same IniFileError as a failed write.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        throwWriteError(fileName);
    QByteArray bytes;
    for (const QString &line : lines) {
        // Every line, including the last, ends in CRLF.
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // commit() renames even after its own flush fell short (a full disk):
    // flush first, and only a complete file is committed.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.commit())
        throwWriteError(fileName);
}

} // namespace

// Made absolute and cleaned once, so a later change of working directory does not move the file.
IniFile::IniFile(const QString &fileName)
    : m_fileName(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()))
{
}

QString IniFile::fileName() const
{
    return m_fileName;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList names;
    for (const Entry &entry : entriesOf(readLines(m_fileName), section))
        names.append(entry.name);
    return names;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList values;
    for (const Entry &entry : entriesOf(readLines(m_fileName), section))
        values.append(entry.hasValue ? entry.name + u'=' + entry.value : entry.name);
    return values;
}

QString IniFile::readString(const QString &section, const QString &name,
                            const QString &defaultValue) const
{
    const QString wanted = trimControls(name);
    std::optional<QString> value;
    // Every entry is checked, so with duplicate names the last value wins. A bare name matches
    // with an empty value, not the default.
    for (const Entry &entry : entriesOf(readLines(m_fileName), section)) {
        if (entry.name.compare(wanted, Qt::CaseInsensitive) == 0)
            value = entry.value;
    }
    return value.value_or(defaultValue);
}

void IniFile::eraseSection(const QString &section)
{
    QStringList lines = readLines(m_fileName);
    removeSections(lines, section);
    // The file is written even when no section matched; a missing file is created with the
    // remaining lines.
    writeLines(m_fileName, lines);
}

void IniFile::writeString(const QString &section, const QString &name, const QString &value)
{
    QStringList lines = readLines(m_fileName);
    putString(lines, section, name, value);
    writeLines(m_fileName, lines);
}

void IniFile::replaceSection(const QString &section, const QList<std::pair<QString, QString>> &entries)
{
    QStringList lines = readLines(m_fileName);
    // Once the old sections are gone, the first putString appends a fresh section at the end and
    // the rest go into it. A repeated name keeps its last value, and an empty list only removes
    // the section.
    removeSections(lines, section);
    for (const auto &[name, value] : entries)
        putString(lines, section, name, value);
    writeLines(m_fileName, lines);
}
