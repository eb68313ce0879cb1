/*
 * Checks IniFile by writing raw bytes into one shared temporary folder with zapisSoubor, running
 * the reader or writer, and comparing results or the file's bytes read back with obsahSouboru.
 * Data-driven slots cover reading (section and name matching in any case, duplicates, comments,
 * quoting, line ends and encodings), writing (replacing in place, appending, CR LF output,
 * rewriting as UTF-8), erasing, and replacing a whole section. replaceSection is also checked
 * against an erase followed by writeString calls. Failure slots require an IniFileError naming the
 * full path and leave the files exactly as they were.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "components/inifile.h"
#include "filesizelimit.h"
#include "soubory.h"

using Entries = QList<std::pair<QString, QString>>;

namespace {

// "Žluťoučký kůň" in Windows-1250, as the accounting application writes it.
const QByteArray czechCp1250("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
// The same text as a QString, expected when the Windows-1250 bytes above or their UTF-8 form are
// read.
const QString czech = QStringLiteral(u"Žluťoučký kůň");

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around each data row, so each row starts with a valid, empty
    // folder.
    void init() { QVERIFY(m_dir.isValid()); }
    // removeRecursively deletes the folder itself, so mkpath recreates it at the same path for the
    // next row.
    void cleanup() { QDir(m_dir.path()).removeRecursively(); QDir().mkpath(m_dir.path()); }

    // Each row gives the file's raw bytes, the section asked for, the names readSection must list,
    // and the name=value lines readSectionValues must return with blanks and quotes already
    // stripped.
    void readSection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");

        QTest::newRow("section in another case")
            << QByteArray("[definice]\r\ncesta=C:\\x\r\n") << "DEFINICE"
            << QStringList{"cesta"} << QStringList{"cesta=C:\\x"};
        QTest::newRow("further = belongs to the value")
            << QByteArray("[S]\r\ncesta=D:\\a=b\r\n") << "S"
            << QStringList{"cesta"} << QStringList{"cesta=D:\\a=b"};
        QTest::newRow("name twice, both listed in order")
            << QByteArray("[S]\r\nkecani=0\r\nx=1\r\nkecani=1\r\n") << "S"
            << QStringList{"kecani", "x", "kecani"} << QStringList{"kecani=0", "x=1", "kecani=1"};
        QTest::newRow("comment and blank lines are no entries")
            << QByteArray("[S]\r\n; a=1\r\n  ;b=2\r\n\r\nc=3\r\n") << "S"
            << QStringList{"c"} << QStringList{"c=3"};
        // A line without "=" counts as a name; its value line is the trimmed name alone, e.g. "
        // masterkey " gives "masterkey".
        QTest::newRow("a bare line is a key without value")
            << QByteArray("[IB]\r\nSYSDBA\r\n  masterkey \r\nsrv=1\r\n") << "IB"
            << QStringList{"SYSDBA", "masterkey", "srv"} << QStringList{"SYSDBA", "masterkey", "srv=1"};
        QTest::newRow("lines before the first section")
            << QByteArray("a=1\r\n[S]\r\nb=2\r\n") << "S"
            << QStringList{"b"} << QStringList{"b=2"};
        // "[ S ]" matches "s", and "  user  =  SYSDBA \t" gives "user=SYSDBA": blanks around the
        // brackets' content, the name and the value are all dropped.
        QTest::newRow("blanks around section, name and value")
            << QByteArray("[ S ]\r\n  user  =  SYSDBA \t\r\n") << "s"
            << QStringList{"user"} << QStringList{"user=SYSDBA"};
        // Only a matching pair of quotes is removed: " x " keeps its blanks, 'y' becomes y, and
        // "z' stays as written.
        QTest::newRow("quotes keep blanks")
            << QByteArray("[S]\r\na=\" x \"\r\nb='y'\r\nc=\"z'\r\n") << "S"
            << QStringList{"a", "b", "c"} << QStringList{"a= x ", "b=y", "c=\"z'"};
        QTest::newRow("empty value and empty name")
            << QByteArray("[S]\r\ncesta=\r\n=x\r\n") << "S"
            << QStringList{"cesta", ""} << QStringList{"cesta=", "=x"};
        QTest::newRow("missing section")
            << QByteArray("[A]\r\na=1\r\n") << "B" << QStringList{} << QStringList{};
        QTest::newRow("next section ends it")
            << QByteArray("[S]\r\na=1\r\n[T]\r\nb=2\r\n") << "S"
            << QStringList{"a"} << QStringList{"a=1"};
        // Sections match in any case, so "[s]" is the same section as "[S]"; only the first one is
        // read.
        QTest::newRow("section twice, the first is read")
            << QByteArray("[S]\r\na=1\r\n[T]\r\nt=1\r\n[s]\r\nb=2\r\n") << "S"
            << QStringList{"a"} << QStringList{"a=1"};
        QTest::newRow("LF line ends, none after the last")
            << QByteArray("[S]\na=1\nb=2") << "S"
            << QStringList{"a", "b"} << QStringList{"a=1", "b=2"};
        QTest::newRow("header without ] opens nothing")
            << QByteArray("[S\r\na=1\r\n") << "S" << QStringList{} << QStringList{};
        QTest::newRow("empty file") << QByteArray() << "S" << QStringList{} << QStringList{};
        QTest::newRow("Windows-1250")
            << QByteArray("[IB]\r\n" + czechCp1250 + "=" + czechCp1250 + "\r\n") << "IB"
            << QStringList{czech} << QStringList{czech + "=" + czech};
        QTest::newRow("UTF-8")
            << QByteArray("[IB]\r\n" + czech.toUtf8() + "=" + czech.toUtf8() + "\r\n") << "IB"
            << QStringList{czech} << QStringList{czech + "=" + czech};
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF[IB]\r\nk=" + czech.toUtf8() + "\r\n") << "IB"
            << QStringList{"k"} << QStringList{"k=" + czech};
        // A lone 0xC4 byte is not valid UTF-8, so the whole file is decoded as Windows-1250 and
        // that byte reads as Ä.
        QTest::newRow("UTF-8 cut short reads as Windows-1250")
            << QByteArray("[S]\r\nk=\xC4\r\n") << "S"
            << QStringList{"k"} << QStringList{QStringLiteral(u"k=Ä")};
    }
    // The IniFile is const, so both readers must work on a const object.
    void readSection()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        const QString path = m_dir.filePath("settings.ini");
        zapisSoubor(path, content);
        const IniFile ini(path);
        QCOMPARE(ini.readSection(section), names);
        QCOMPARE(ini.readSectionValues(section), values);
    }

    void readString_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name in another case") << "s" << "CESTA" << "C:\\x";
        // readString returns the later of two entries with the same name (1), while readSection
        // lists both.
        QTest::newRow("name twice, the later") << "S" << "kecani" << "1";
        // An entry with an empty value returns the empty string, not the fallback.
        QTest::newRow("empty value, not the default") << "S" << "prazdne" << "";
        QTest::newRow("missing name") << "S" << "nic" << "default";
        QTest::newRow("missing section") << "T" << "cesta" << "default";
    }
    void readString()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath("settings.ini");
        zapisSoubor(path, "[S]\r\nCesta=C:\\x\r\nkecani=0\r\nprazdne=\r\nkecani=1\r\n");
        QCOMPARE(IniFile(path).readString(section, name, "default"), expected);
    }

    // Three ways a path can fail to be read; each must read as no entries and give the fallback.
    void unreadableReadsEmpty_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing file") << "missing.ini";
        QTest::newRow("folder where the file should be") << "folder";
        QTest::newRow("parent is a file") << "file/settings.ini";
    }
    void unreadableReadsEmpty()
    {
        QFETCH(QString, relativePath);
        // Both obstacles are made for every row; the row picks the path that runs into one of
        // them.
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        zapisSoubor(m_dir.filePath("file"), "[S]\r\na=1\r\n");
        const IniFile ini(m_dir.filePath(relativePath));
        QVERIFY(ini.readSection("S").isEmpty());
        QVERIFY(ini.readSectionValues("S").isEmpty());
        QCOMPARE(ini.readString("S", "a", "d"), QString("d"));
    }

    // The name is resolved against the current folder when the IniFile is constructed: the folder
    // is restored before fileName is asked, and "sub/../" collapses even though sub is never
    // created.
    void fileNameIsAbsolute()
    {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const IniFile ini("sub/../zaloha.kac");
        QVERIFY(QDir::setCurrent(old));
        QCOMPARE(ini.fileName(), QDir(m_dir.path()).absoluteFilePath("zaloha.kac"));
    }

    // A null "before" means no file is written; QByteArray("") is an empty file that exists.
    void writeString_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("creates the file and section")
            << QByteArray() << "DEFINICE" << "cesta" << "C:\\Trevson"
            << QByteArray("[DEFINICE]\r\ncesta=C:\\Trevson\r\n");
        QTest::newRow("empty file")
            << QByteArray("") << "S" << "n" << "v" << QByteArray("[S]\r\nn=v\r\n");
        // The last line gets its missing CR LF, then one blank line separates the new section.
        QTest::newRow("new section at the end, a blank line apart")
            << QByteArray("[A]\r\na=1") << "S" << "n" << "v"
            << QByteArray("[A]\r\na=1\r\n\r\n[S]\r\nn=v\r\n");
        // The [S] entry N=1 is replaced in place as n=9, spelled as in the call; the same name in
        // [A] and [B] is left alone.
        QTest::newRow("replaces in place, name in another case")
            << QByteArray("[A]\r\nn=1\r\n\r\n[S]\r\n; note\r\nN=1\r\ntwo=2\r\n\r\n[B]\r\nn=1\r\n")
            << "s" << "n" << "9"
            << QByteArray("[A]\r\nn=1\r\n\r\n[S]\r\n; note\r\nn=9\r\ntwo=2\r\n\r\n[B]\r\nn=1\r\n");
        // The new entry goes after the section's last non-blank line, here the comment, so the
        // blank line before [B] stays in place.
        QTest::newRow("appends after the section's last line")
            << QByteArray("[S]\r\na=1\r\n; end\r\n\r\n[B]\r\nb=1\r\n") << "S" << "c" << "3"
            << QByteArray("[S]\r\na=1\r\n; end\r\nc=3\r\n\r\n[B]\r\nb=1\r\n");
        QTest::newRow("appends into an empty section")
            << QByteArray("[S]\r\n\r\n[B]\r\nb=1\r\n") << "S" << "c" << "3"
            << QByteArray("[S]\r\nc=3\r\n\r\n[B]\r\nb=1\r\n");
        // After the first match is replaced, every later entry of the same name in any case (K=3,
        // k=4) is removed.
        QTest::newRow("later duplicates dropped")
            << QByteArray("[S]\r\nk=1\r\nx=2\r\nK=3\r\nk=4\r\n") << "S" << "k" << "9"
            << QByteArray("[S]\r\nk=9\r\nx=2\r\n");
        // Lines before the first section, comments and a line without "=" are kept; every line
        // ending is written as CR LF.
        QTest::newRow("LF file, comments and leading lines kept, CR LF written")
            << QByteArray("; top\na=0\n[S]\n;c\nbad line\nn=1\n") << "S" << "n" << "v"
            << QByteArray("; top\r\na=0\r\n[S]\r\n;c\r\nbad line\r\nn=v\r\n");
        // Blanks at the ends are kept by writing the value in double quotes.
        QTest::newRow("blanks at the ends quoted")
            << QByteArray() << "S" << "n" << " x "
            << QByteArray("[S]\r\nn=\" x \"\r\n");
        // A value already in quotes is quoted again so the reader does not strip them.
        QTest::newRow("value in quotes quoted")
            << QByteArray() << "S" << "n" << "'x'"
            << QByteArray("[S]\r\nn=\"'x'\"\r\n");
        // Each CR and LF becomes a blank: "a\r\n[B]\nb=1" gives "a  [B] b=1", so the value cannot
        // open a section or add an entry.
        QTest::newRow("line breaks cannot add lines")
            << QByteArray() << "S" << "n" << "a\r\n[B]\nb=1"
            << QByteArray("[S]\r\nn=a  [B] b=1\r\n");
        // The whole file is re-encoded, so the untouched [A] entry is written as UTF-8 too.
        QTest::newRow("Windows-1250 file rewritten as UTF-8")
            << QByteArray("[A]\r\nj=" + czechCp1250 + "\r\n") << "S" << "n" << czech
            << QByteArray("[A]\r\nj=" + czech.toUtf8() + "\r\n\r\n[S]\r\nn=" + czech.toUtf8() + "\r\n");
    }
    void writeString()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath("zaloha.kac");
        if (!before.isNull())
            zapisSoubor(path, before);
        IniFile ini(path);
        ini.writeString(section, name, value);
        QCOMPARE(obsahSouboru(path), after);
    }

    // Each row gives the bytes before, the section to erase in any case, and the exact bytes
    // after.
    void eraseSection_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        // The section's comment and the blank line after it go with it.
        QTest::newRow("others kept in order")
            << QByteArray("[A]\r\na=1\r\n\r\n[S]\r\ns=1\r\n; c\r\n\r\n[B]\r\nb=1\r\n") << "s"
            << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n");
        // Every section of that name is erased, unlike reading, which takes only the first.
        QTest::newRow("every section of the name")
            << QByteArray("[S]\r\ns=1\r\n[A]\r\na=1\r\n[s]\r\ns=2\r\n") << "S"
            << QByteArray("[A]\r\na=1\r\n");
        QTest::newRow("missing section leaves the rest")
            << QByteArray(";x\r\n[A]\r\na=1\r\n") << "S" << QByteArray(";x\r\n[A]\r\na=1\r\n");
    }
    void eraseSection()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath("zaloha.kac");
        zapisSoubor(path, before);
        IniFile ini(path);
        ini.eraseSection(section);
        QCOMPARE(obsahSouboru(path), after);
    }

    // The utility's save: erase its section, then write its names in order.
    void eraseThenWriteKeepsOtherSections()
    {
        // DEFINICE sits between two sections and holds an entry (poznamka) that the later writes
        // do not repeat.
        const QString path = m_dir.filePath("zaloha.kac");
        zapisSoubor(path, "[A]\r\na=1\r\n\r\n[DEFINICE]\r\ncesta=old\r\npoznamka=x\r\n\r\n[B]\r\nb=2\r\nc=3\r\n");
        IniFile ini(path);
        // After the erase the section no longer exists, so the first writeString recreates it at
        // the end, one blank line after [B], and the following writes append in call order.
        ini.eraseSection("DEFINICE");
        ini.writeString("DEFINICE", "cesta", "D:\\Zálohy");
        ini.writeString("DEFINICE", "metoda", "0");
        ini.writeString("DEFINICE", "kecani", "1");
        QCOMPARE(obsahSouboru(path),
                 QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\nc=3\r\n\r\n[DEFINICE]\r\n")
                     + QString("cesta=D:\\Zálohy\r\nmetoda=0\r\nkecani=1\r\n").toUtf8());
        // Reading back in lower case lists the three names in write order; the old poznamka entry
        // is gone.
        QCOMPARE(ini.readSection("definice"), (QStringList{"cesta", "metoda", "kecani"}));
        QCOMPARE(ini.readSectionValues("B"), (QStringList{"b=2", "c=3"}));
    }

    // The utility's save in one write: the bytes the erase and the writes
    // one by one leave, whatever the file held before.
    void replaceSection_data()
    {
        // Each row gives the file before (null: none), the entries to save and the exact bytes
        // that must follow.
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("after");

        const Entries save{{"cesta", "D:\\Zálohy"}, {"metoda", "0"}, {"kecani", "1"}};
        const QByteArray saved = QString("[DEFINICE]\r\ncesta=D:\\Zálohy\r\nmetoda=0\r\nkecani=1\r\n").toUtf8();
        QTest::newRow("no file") << QByteArray() << save << saved;
        QTest::newRow("empty file") << QByteArray("") << save << saved;
        QTest::newRow("moved to the end, others kept in order")
            << QByteArray("[A]\r\na=1\r\n\r\n[DEFINICE]\r\ncesta=old\r\npoznamka=x\r\n\r\n[B]\r\nb=2\r\nc=3\r\n")
            << save << "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\nc=3\r\n\r\n" + saved;
        // Both "[definice]" and "[ DEFINICE ]" are removed, and the new section is written once at
        // the end.
        QTest::newRow("every section of the name, any case")
            << QByteArray("[definice]\r\ncesta=1\r\n[A]\r\na=1\r\n[ DEFINICE ]\r\ncesta=2\r\n")
            << save << "[A]\r\na=1\r\n\r\n" + saved;
        // A blank last line already separates the sections, so no second blank line is added.
        QTest::newRow("blank last line, no second one")
            << QByteArray("; top\n[A]\na=1\n\n") << save << "; top\r\n[A]\r\na=1\r\n\r\n" + saved;
        QTest::newRow("no line end after the last line")
            << QByteArray("[A]\r\na=1") << save << "[A]\r\na=1\r\n\r\n" + saved;
        // The later value and spelling, K=3, takes the place where the name first came; the
        // stepwise run gets the same by replacing k in place.
        QTest::newRow("name twice, the later one in the first place")
            << QByteArray() << Entries{{"k", "1"}, {"x", "2"}, {"K", "3"}}
            << QByteArray("[DEFINICE]\r\nK=3\r\nx=2\r\n");
        QTest::newRow("values quoted and kept on one line")
            << QByteArray() << Entries{{"cesta", " x "}, {"n", "a\r\n[B]"}}
            << QByteArray("[DEFINICE]\r\ncesta=\" x \"\r\nn=a  [B]\r\n");
        // With no entries only the erase remains and no empty header is written.
        QTest::newRow("no entries erases")
            << QByteArray("[DEFINICE]\r\na=1\r\n[B]\r\nb=1\r\n") << Entries{}
            << QByteArray("[B]\r\nb=1\r\n");
    }
    // The same start is given to two files: one gets replaceSection, the other eraseSection
    // followed by one writeString per entry, and both must end as "after".
    void replaceSection()
    {
        QFETCH(QByteArray, before);
        QFETCH(Entries, entries);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath("zaloha.kac");
        const QString stepwise = m_dir.filePath("stepwise.kac");
        if (!before.isNull()) {
            zapisSoubor(path, before);
            zapisSoubor(stepwise, before);
        }
        IniFile(path).replaceSection("DEFINICE", entries);
        QCOMPARE(obsahSouboru(path), after);

        IniFile steps(stepwise);
        steps.eraseSection("DEFINICE");
        for (const auto &[name, value] : entries)
            steps.writeString("DEFINICE", name, value);
        QCOMPARE(obsahSouboru(stepwise), after);
    }

    void writeFailure_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("parent is a regular file") << "blocker/zaloha.kac";
        QTest::newRow("folder where the file should be") << "folder";
        QTest::newRow("missing folder") << "nowhere/zaloha.kac";
    }
    // Each of the three writes must throw an IniFileError whose text names the full path in native
    // separators; afterwards nothing in the folder may have changed.
    void writeFailure()
    {
        QFETCH(QString, relativePath);
        zapisSoubor(m_dir.filePath("blocker"), "keep");
        QVERIFY(QDir(m_dir.path()).mkpath("folder/inside"));
        const QString full = QDir(m_dir.path()).absoluteFilePath(relativePath);
        const QString expected = "Unable to write to " + QDir::toNativeSeparators(full);

        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The path is relative here, but it was made absolute at construction, so the error still
        // gives the full path after the current folder is restored.
        IniFile ini(relativePath); // the error names the full path all the same
        QVERIFY(QDir::setCurrent(old));

        // If a step throws nothing, text stays empty and the comparison fails.
        for (int step = 0; step < 3; ++step) {
            QString text;
            try {
                if (step == 0)
                    ini.eraseSection("DEFINICE");
                else if (step == 1)
                    ini.writeString("DEFINICE", "cesta", "x");
                else
                    ini.replaceSection("DEFINICE", {{"cesta", "x"}});
            } catch (const IniFileError &e) {
                text = e.text();
            }
            QCOMPARE(text, expected);
        }
        QCOMPARE(obsahSouboru(m_dir.filePath("blocker")), QByteArray("keep"));
        QVERIFY(QFileInfo(m_dir.filePath("folder/inside")).isDir());
        // Only the two fixtures are left, so no partial or temporary file stayed behind.
        QCOMPARE(obsahSlozky(m_dir.path()), (QStringList{"blocker", "folder"}));
    }

    // A write cut short (here by a file-size limit, as by a full disk)
    // must not replace the file with the part written.
    void shortWriteLeavesTheFileWhole()
    {
        const QString path = m_dir.filePath("zaloha.kac");
        const QByteArray before("[S]\r\na=1\r\n");
        zapisSoubor(path, before);
        IniFile ini(path);
        {
            // The limit allows only 4 bytes beyond the present size, which a 100-character value
            // can never fit; it is scoped to this block.
            const FileSizeLimit limit(before.size() + 4);
            QVERIFY(limit.isSet());
            QVERIFY_THROWS_EXCEPTION(IniFileError, ini.writeString("S", "b", QString(100, u'x')));
            QVERIFY_THROWS_EXCEPTION(IniFileError,
                                     ini.replaceSection("S", {{"a", "1"}, {"b", QString(100, u'x')}}));
        }
        QCOMPARE(obsahSouboru(path), before);
        // Hidden files are listed too, so no temporary file may be left next to the INI file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zaloha.kac"});
    }

    void writeToReadOnlyFileFails()
    {
        // Permission bits do not stop root, so the test skips for an effective user id of 0.
        if (geteuid() == 0)
            QSKIP("permission bits do not stop root");
        const QString path = m_dir.filePath("zaloha.kac");
        zapisSoubor(path, "[S]\r\na=1\r\n");
        // Only the owner's read bit stays set, so opening the file for writing fails.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        IniFile ini(path);
        QVERIFY_THROWS_EXCEPTION(IniFileError, ini.writeString("S", "a", "2"));
        QCOMPARE(obsahSouboru(path), QByteArray("[S]\r\na=1\r\n"));
    }

    // Values that need quoting or contain characters the format gives a meaning to; each must read
    // back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("Czech path") << QStringLiteral(u"D:\\Zálohy\\Účetnictví ěščřžýáíéůú ĚŠČŘŽÝÁÍÉŮÚ ďťň");
        QTest::newRow("equals signs") << "D:\\a=b=c";
        QTest::newRow("blanks at the ends") << "  D:\\x ";
        QTest::newRow("double quotes") << "\"D:\\x\"";
        QTest::newRow("single quotes") << "'x'";
        QTest::newRow("one quote") << "\"";
        QTest::newRow("semicolon and brackets") << ";[x]";
        QTest::newRow("empty") << "";
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        const QString path = m_dir.filePath("zaloha.kac");
        {
            IniFile ini(path);
            ini.eraseSection("DEFINICE");
            ini.writeString("DEFINICE", "cesta", value);
            ini.writeString("DEFINICE", "upozorneni", "0");
        }
        const IniFile ini(path);
        QCOMPARE(ini.readString("DEFINICE", "cesta"), value);
        QCOMPARE(ini.readSectionValues("DEFINICE"),
                 (QStringList{"cesta=" + value, "upozorneni=0"}));
        // The file must start with the section header itself, not with a byte-order mark.
        QVERIFY(obsahSouboru(path).startsWith("[DEFINICE]\r\n")); // no byte-order mark
    }

private:
    // One folder serves the whole test object; cleanup empties it after every row.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
