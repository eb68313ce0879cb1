#include "backup/novyarchiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String pripona(".tmp");

bool prejmenujPres(const QString &z, const QString &na)
{
    // Unlike QFile::rename, replaces an existing file in one step.
    return std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0;
}

// The finished file, not empty (no backup or update is), written through to
// the disk.
bool zapisNaDisk(const QString &soubor)
{
    const QFileInfo info(soubor);
    if (!info.isFile() || info.size() == 0)
        return false;
    const int fd = ::open(QFile::encodeName(soubor).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether the name `jmeno` still refers to the open file `fd`.
bool jmenoUkazujeNa(const QByteArray &jmeno, int fd)
{
    struct stat otevreny;
    struct stat podJmenem;
    return ::fstat(fd, &otevreny) == 0 && ::stat(jmeno.constData(), &podJmenem) == 0
           && otevreny.st_dev == podJmenem.st_dev && otevreny.st_ino == podJmenem.st_ino;
}

// Takes the exclusive lock without waiting; false when it is held or the file
// system has no locks.
bool zamkni(int fd)
{
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

class Deskriptor final
{
    Q_DISABLE_COPY_MOVE(Deskriptor)
public:
    explicit Deskriptor(int fd) : fd(fd) {}
    ~Deskriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

// The files of the DocasnyArchiv objects alive and not yet done.
struct Rozpracovane final
{
    std::mutex zamek;
    std::set<QString> cesty;
};

Rozpracovane &rozpracovane()
{
    static Rozpracovane seznam;
    return seznam;
}

} // namespace

QString docasnyNazev(const QString &archiv)
{
    return archiv + u'.'
           + QString::number(QRandomGenerator::global()->generate64(), 36) + pripona;
}

bool jeDocasnyNazev(const QString &soubor, const QString &archiv)
{
    const QString zacatek = archiv + u'.';
    return soubor.size() > zacatek.size() + pripona.size() && soubor.startsWith(zacatek)
           && soubor.endsWith(pripona);
}

bool smazOpusteny(const QString &soubor, const std::function<void()> &poZamceni)
{
    const QByteArray jmeno = QFile::encodeName(soubor);
    // Read-write where allowed: where flock is carried by byte-range locks
    // (NFS), an exclusive lock needs a file open for writing. Never blocks on
    // a FIFO of that name.
    const int priznaky = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(jmeno.constData(), O_RDWR | priznaky);
    if (fd < 0 && errno == EACCES)
        fd = ::open(jmeno.constData(), O_RDONLY | priznaky);
    const Deskriptor otevreny(fd);
    if (fd < 0 || !zamkni(fd))
        return false;
    if (poZamceni)
        poZamceni();
    // The name may have left the file between the open and the lock: its
    // writer made the file the archive, or a new file took the name.
    return jmenoUkazujeNa(jmeno, fd) && ::unlink(jmeno.constData()) == 0;
}

void smazOpusteneDocasne(const QString &soubor)
{
    const QFileInfo info(soubor);
    const QDir slozka = info.absoluteDir();
    for (const QString &jmeno : slozka.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (jeDocasnyNazev(jmeno, info.fileName()))
            smazOpusteny(slozka.filePath(jmeno));
    }
}

void uklidPozustatky(const QString &archiv)
{
    smazOpusteneDocasne(archiv);
    // The set-aside file is the archive as it was before an interrupted run;
    // what stands under the archive's name beside it may be half-written.
    const QString odlozeny = archiv + QStringLiteral(".puvodni");
    if (QFileInfo(odlozeny).isFile())
        prejmenujPres(odlozeny, archiv);
}

DocasnyArchiv::DocasnyArchiv(const QString &archiv,
                             const std::function<void(const QString &)> &poVytvoreni)
    : m_archiv(archiv)
{
    // A name lost to a clean-up is tried again; a few tries are plenty.
    for (int pokus = 0; pokus < 8; ++pokus) {
        const QString cesta = docasnyNazev(archiv);
        const QByteArray jmeno = QFile::encodeName(cesta);
        const int fd = ::open(jmeno.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        if (poVytvoreni)
            poVytvoreni(cesta);
        if (zamkni(fd)) {
            // Another copy's clean-up may have had the file before the lock.
            if (jmenoUkazujeNa(jmeno, fd)) {
                m_fd = fd;
                prihlas(cesta);
                return;
            }
        } else if (errno != EWOULDBLOCK) {
            // No locks on this file system: the file goes unlocked.
            ::close(fd);
            prihlas(cesta);
            return;
        }
        // Taken away, or held by a clean-up that takes it away now.
        ::close(fd);
    }
}

DocasnyArchiv::~DocasnyArchiv()
{
    if (!m_hotovo && !m_cesta.isEmpty())
        QFile::remove(m_cesta);
    pust();
}

bool DocasnyArchiv::dokonci()
{
    return zapisNaDisk() && prejmenuj();
}

bool DocasnyArchiv::zapisNaDisk() const
{
    return ::zapisNaDisk(m_cesta);
}

bool DocasnyArchiv::prejmenuj()
{
    // Without a file (an empty path) the rename fails like any other.
    if (!prejmenujPres(m_cesta, m_archiv))
        return false;
    m_hotovo = true;
    pust();
    return true;
}

void DocasnyArchiv::smazRozpracovane()
{
    Rozpracovane &r = rozpracovane();
    const std::lock_guard<std::mutex> lock(r.zamek);
    for (const QString &cesta : r.cesty)
        QFile::remove(cesta);
}

void DocasnyArchiv::prihlas(const QString &cesta)
{
    m_cesta = cesta;
    Rozpracovane &r = rozpracovane();
    const std::lock_guard<std::mutex> lock(r.zamek);
    r.cesty.insert(cesta);
}

void DocasnyArchiv::pust()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    Rozpracovane &r = rozpracovane();
    const std::lock_guard<std::mutex> lock(r.zamek);
    r.cesty.erase(m_cesta);
}
