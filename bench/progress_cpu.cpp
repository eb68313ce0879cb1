// Shows the progress window for `sleep <seconds>` (10 unless given) and
// prints the CPU time this process spent meanwhile, user plus system over
// all its threads, as a percentage of one core over the wall time.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTextStream>

#include <sys/resource.h>

#include "backup/frvlzaloha.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("10");

    const UlohaZalohy uloha{QStringLiteral("/data/firma1/frin.gdb"),
                            QStringLiteral("/zalohy/20250101/FIRMA1.gbk"),
                            QStringLiteral("sleep"), {seconds}, {}};

    // The tick count shortly before the command ends shows the rate at
    // which the timer is actually delivered.
    int ticks = 0;
    qint64 ticksAt = 0;
    QElapsedTimer wall;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto *okno = qobject_cast<TFrVlZaloha *>(QApplication::activeModalWidget())) {
            ticks = okno->krok() - 1;
            ticksAt = wall.elapsed();
        }
    });
    probe.start();

    const double cpuBefore = cpuSeconds();
    wall.start();
    const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(nullptr, uloha);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;

    QTextStream out(stdout);
    out << QStringLiteral("ticks %1 in %2 s\n").arg(ticks).arg(ticksAt / 1000.0, 0, 'f', 1);
    out << QStringLiteral("wall %1 s, cpu %2 s, %3 % of one core%4\n")
               .arg(wallSeconds, 0, 'f', 2)
               .arg(cpu, 0, 'f', 3)
               .arg(100.0 * cpu / wallSeconds, 0, 'f', 2)
               .arg(vysledek && vysledek->succeeded() ? QString() : QStringLiteral(" (the command failed)"));
    return vysledek && vysledek->succeeded() ? 0 : 1;
}
