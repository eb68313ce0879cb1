#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// A new archive is written beside the earlier one under a temporary name and
// takes the archive's name only once the tool has made it whole, so the
// archive's name always holds a complete archive: the earlier one or the new.
// The update's download is written the same way, and takes its name only
// once verified.
//
// Copies of the program (other users', other installations') may back up
// into one folder at once. Each holds an operating-system lock (flock) on
// the temporary file it writes, so the others' clean-up leaves that file.

// A fresh temporary name for a new `archiv`: archiv + "." + random + ".tmp".
// Base names are upper-cased, so no other company's files start with
// archiv + ".".
QString docasnyNazev(const QString &archiv);

// Whether `soubor` is one of the temporary names of `archiv`.
bool jeDocasnyNazev(const QString &soubor, const QString &archiv);

// Removes the temporary files of `soubor` that ended runs left beside it:
// those that no running copy holds (smazOpusteny).
void smazOpusteneDocasne(const QString &soubor);

// Clears what ended runs left beside `archiv`: its temporary files
// (smazOpusteneDocasne), and an earlier archive that an older version of the
// program had set aside as archiv + ".puvodni" comes back under its name.
void uklidPozustatky(const QString &archiv);

// Removes the temporary file `soubor` when it is a leftover: only when its
// lock can be had at once and the name still refers to the file locked.
// A file that a running copy holds stays, and so does any file where the
// file system gives no lock. `poZamceni` runs once the lock is held, before
// the name is checked (tests change the name there). True when removed.
bool smazOpusteny(const QString &soubor, const std::function<void()> &poZamceni = {});

// The temporary file of one new archive, made by the program itself (so it is
// new) and locked until it has become the archive or is gone, the tool's run
// included. The lock is not handed to the tool; gbak writes into the file it
// finds, keeping it. Where the file system gives no lock, the file is made
// unlocked and the run goes on.
class DocasnyArchiv final
{
    Q_DISABLE_COPY_MOVE(DocasnyArchiv)
public:
    // Makes a fresh temporary file for `archiv`, created exclusively, then
    // locked. `poVytvoreni` runs between the two with the file's path (tests
    // clean up there); a file taken away meanwhile is given up for a new name.
    explicit DocasnyArchiv(const QString &archiv,
                           const std::function<void(const QString &)> &poVytvoreni = {});
    // Removes the file unless it has become the archive, then lets the lock go.
    ~DocasnyArchiv();

    // The file's path; empty when none could be made.
    const QString &cesta() const { return m_cesta; }

    // Makes the finished file the archive, still under the lock, which goes
    // once the file is the archive: zapisNaDisk, then prejmenuj. False when
    // that fails or the file is empty (no backup is); the archive is then as
    // it was.
    bool dokonci();

    // Its two steps, for a caller that writes through on another thread and
    // renames on its own. zapisNaDisk: the file is not empty and has been
    // written through to the disk.
    bool zapisNaDisk() const;
    // Renamed over the archive in one step; the lock goes with it.
    bool prejmenuj();

    // Removes the file of every DocasnyArchiv of this process that has not
    // become its archive: for an end that runs no destructor (a signal's).
    static void smazRozpracovane();

private:
    // The file is ours: its path is kept, and listed for smazRozpracovane.
    void prihlas(const QString &cesta);
    // Lets the lock go and takes the file off that list.
    void pust();

    QString m_archiv;
    QString m_cesta;
    int m_fd = -1;  // holds the lock; -1 without one
    bool m_hotovo = false;
};
