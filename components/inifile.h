#pragma once

#include "components/apperror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class IniFileError final : public AppError
{
public:
    using AppError::AppError;
};

// A sectioned settings file with the semantics of the Windows profile
// functions. Every call reads the file afresh; every write rewrites it at
// once, so the steps before a failing one stay written. A write that fails
// leaves the file as it was.
//
// Format as read:
// - "[name]" opens a section (blanks inside the brackets ignored); section
//   names match without regard to case. When a name occurs twice, reads and
//   writes use the first such section; eraseSection removes all of them.
// - "name=value": the name is the text before the first '=', the value the
//   rest; both trimmed of characters up to the blank. A value enclosed in a
//   pair of matching quotes (" or ') loses them, so blanks at its ends survive.
// - A line without '=' is a key without a value (its trimmed text is the
//   name); readSectionValues gives it as it stands, without '='.
// - Lines before the first section, blank lines and comments (';' first)
//   are no entries: reads pass them over, writes keep them.
// - A name that occurs twice in a section is listed twice; readString gives
//   the later value (as a reader walking the list in order ends up with), and
//   writeString replaces the first and drops the later ones.
// - Bytes are UTF-8 when valid (a leading byte-order mark skipped), else
//   Windows-1250.
//
// Format as written: UTF-8 without a byte-order mark, every line ended by
// CR LF; lines not touched keep their text. A value that would not read back
// as written (blanks at an end, or enclosed in quotes) is written in double
// quotes; line breaks in a section, name or value are written as blanks so
// that no text can add lines of its own.
class IniFile final
{
public:
    // Never fails: a missing, unreadable or malformed file reads as empty.
    explicit IniFile(const QString &fileName);

    // The file's absolute path.
    QString fileName() const;

    QStringList readSection(const QString &section) const;
    QStringList readSectionValues(const QString &section) const;
    QString readString(const QString &section, const QString &name,
                       const QString &defaultValue = QString()) const;

    // These throw IniFileError "Unable to write to <full path>" on failure.
    void eraseSection(const QString &section);
    void writeString(const QString &section, const QString &name, const QString &value);
    // The file eraseSection and then writeString for each entry in order
    // would leave, written at once: a failure cannot leave it half done.
    void replaceSection(const QString &section,
                        const QList<std::pair<QString, QString>> &entries);

private:
    QString m_fileName;
};
