#pragma once

#include <QString>

// Keeps an archive that is already in place safe while a new backup of the
// same name runs: it is moved aside first, dropped once the new archive is
// good, and put back when the backup fails. Whatever the tool left behind
// after a failure is removed, so no half-written file can pass for an archive.
class PuvodniArchiv final
{
public:
    explicit PuvodniArchiv(const QString &archiv);
    ~PuvodniArchiv();
    PuvodniArchiv(const PuvodniArchiv &) = delete;
    PuvodniArchiv &operator=(const PuvodniArchiv &) = delete;

    // The new archive is good: the old one goes.
    void zahod();
    // The backup failed: the partial file goes, the old archive comes back.
    void vrat();

    QString odlozeny() const { return m_odlozeny; }

private:
    QString m_archiv;
    QString m_odlozeny;  // where the old archive waits; empty when there was none
    bool m_vyrizeno = false;
};
