#include "backup/frvlzaloha.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <memory>

#include "backup/tvypocetvlakno.h"
#include "backup/vzhled.h"
#include "components/biprogressbar.h"
#include "dialogs/messagedialog.h"

namespace {

// The bar counts one tick per millisecond. A timer woken every millisecond
// costs a noticeable share of a core for the whole backup, so it wakes every
// 20 ms and the ticks of the milliseconds between are counted then: the bar
// moves as fast, and by whole units (50 ticks each) just the same.
constexpr int msNaTik = 1;
constexpr int msMeziProbuzenimi = 20;

QColor nahodnaBarva()
{
    // Three draws of 0..254, red first.
    auto *random = QRandomGenerator::global();
    const int r = int(random->bounded(255));
    const int g = int(random->bounded(255));
    const int b = int(random->bounded(255));
    return QColor(r, g, b);
}

QLabel *nadpis(QWidget *parent, const char *name, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);  // a company's path is no markup
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(33);
    label->setFont(pismoMsSansSerif(16, bold));
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

TFrVlZaloha::TFrVlZaloha(const UlohaZalohy &uloha, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrVlZaloha"));
    setWindowTitle(QStringLiteral("Záloha"));
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    setFont(font);
    resize(584, 100);

    PanNadpis1 = nadpis(this, "PanNadpis1", QStringLiteral("Posílám data z adresáře"), false);
    PanNadpis3 = nadpis(this, "PanNadpis3", QStringLiteral("Pracuji, čekejte, prosím, nepřerušujte"), true);
    QPalette maroon = PanNadpis3->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    PanNadpis3->setPalette(maroon);

    pbProgress = new BiProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // It fills all the room between the two panels.
    pbProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pbProgress->setScale(110);
    pbProgress->setDarkValue(60);
    pbProgress->setDarkText(QStringLiteral("Caption"));
    pbProgress->setFont(pismoMsSansSerif(13, true));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanNadpis1);
    layout->addWidget(pbProgress, 1);
    layout->addWidget(PanNadpis3);

    ProgressTimer = new QTimer(this);
    ProgressTimer->setObjectName(QStringLiteral("ProgressTimer"));
    ProgressTimer->setInterval(msMeziProbuzenimi);
    connect(ProgressTimer, &QTimer::timeout, this, &TFrVlZaloha::dobehniTiky);
    m_odStartu.start();
    ProgressTimer->start();

    FormCreate(uloha);
}

TFrVlZaloha::~TFrVlZaloha() = default;

void TFrVlZaloha::FormCreate(const UlohaZalohy &uloha)
{
    const QColor zacatek = nahodnaBarva();
    const QColor konec = nahodnaBarva();
    pbProgress->setGradientColors(zacatek, konec);

    // The worker's texts are set here, on this thread, before the tool starts.
    setWindowTitle(QStringLiteral("Zaloha dat"));
    PanNadpis1->setText(QStringLiteral("Zálohuji data z ") + uloha.zdrojcesta);
    pbProgress->setDarkText(QStringLiteral("Zálohuji data do ") + uloha.KamSoub);
    TVypocetVlakno::spust(this, uloha.program, uloha.argumenty, uloha.prostredi);

    m_max = 5000;
    m_krok = 1;
    for (QLabel *panel : {PanNadpis1, PanNadpis3}) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, BarvaB);
        panel->setPalette(pal);
    }
}

void TFrVlZaloha::ProgressTimerTimer()
{
    // A tool that never ends must not overflow the count: the bar stays full.
    if (m_krok < std::numeric_limits<int>::max())
        ++m_krok;
    // 100 / max × krok with the fraction cut off, computed exactly in
    // integers (with max at 5000 that is krok div 50).
    m_aktpozice = int(qint64(100) * m_krok / m_max);
    pbProgress->setDarkValue(m_aktpozice);
}

void TFrVlZaloha::dobehniTiky()
{
    const qint64 splatne = m_odStartu.elapsed() / msNaTik;
    for (; m_tikuCasovace < splatne; ++m_tikuCasovace)
        ProgressTimerTimer();
}

void TFrVlZaloha::nastrojSkoncil(const ProcessOutcome &vysledek)
{
    m_vysledek = vysledek;
    if (isVisible())
        done(QDialog::Accepted);
}

void TFrVlZaloha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A tool that ended before the show began ends the show at once.
    if (m_vysledek)
        QMetaObject::invokeMethod(this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
}

void TFrVlZaloha::keyPressEvent(QKeyEvent *event)
{
    // Esc must not break off the wait by accident; the close box is the way.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<ProcessOutcome> TFrVlZaloha::zalohuj(QWidget *owner, const UlohaZalohy &uloha)
{
    auto FrVlZaloha = std::make_unique<TFrVlZaloha>(uloha, owner);
    placeWindow(FrVlZaloha.get(), -1, -1);
    FrVlZaloha->exec();
    return FrVlZaloha->vysledek();
}
