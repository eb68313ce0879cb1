// How the program ends when asked from outside: a window manager's close,
// or a termination signal.
#include "backup/frzaloha.h"

#include <QCloseEvent>

#include <cstdio>
#include <unistd.h>

#include "backup/novyarchiv.h"
#include "components/apperror.h"
#include "components/databazovystroj.h"
#include "components/errorbox.h"
#include "dialogs/spustacekej.h"

void TFrZaloha::closeEvent(QCloseEvent *event)
{
    // The program's own closes pass. A request from outside (Alt+F4, a
    // taskbar's close) is "Storno" while the window waits, and refused once
    // a run has begun.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (!m_behZacal)
        runOrShowError([this] { BtnCancelClick(); });
}

namespace {

// What a signal's end allows the backup tool and the database engine; the
// program ends within about two seconds however they do.
constexpr int lhutaUkonceni = 1200;

} // namespace

void TFrZaloha::ukonciNaSignal(int signo)
{
    // A tool still running is stopped with whatever it started, and none
    // starts any more; its unfinished file goes, and the earlier archive
    // was never touched. The tool gets time to shut its own database engine
    // down; meanwhile the engine in this process, which may hold a lock that
    // other programs share (the company list is read on a thread of its
    // own), is shut down too.
    ZastavSpustene(lhutaUkonceni, [] { ukonciDatabazovyStroj(lhutaUkonceni); });
    // Neither an unfinished archive nor an unverified update stays behind.
    DocasnyArchiv::smazRozpracovane();
    // Saved as "Storno" or the end of a run saves them.
    try {
        UlozCFG();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Trevson: %s\n", qUtf8Printable(defaultErrorText(errorText(e))));
    }
    // Nested event loops and the database engine's exit-time shutdown stand
    // between here and a normal exit; there is nothing left to tidy.
    std::fflush(nullptr);
    ::_exit(128 + signo);
}
