/*
 * Builds the main backup window and loads what it shows: the installation's credentials and
 * folders, the company list, the default target and the saved options. The constructor lays the
 * widgets out in buildForm, wires the termination signal, runs FormCreate under runOrShowError and
 * registers the window as the main form. FormCreate reads Frin.set, reads the company list off the
 * user-interface thread, fills both check lists from it and ticks every company. When stav.kecej
 * is set and the list was read, it runs the backup at once and ends the program. Every button
 * handler also runs under runOrShowError.
 */
#include "backup/frzaloha.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "backup/glyphs.h"
#include "backup/instalace.h"
#include "backup/vzhled.h"
#include "components/application.h"
#include "components/checkgroup.h"
#include "components/checklistbox.h"
#include "components/errorbox.h"
#include "components/inifile.h"
#include "components/mainform.h"
#include "components/offthread.h"
#include "components/signalwatch.h"

namespace {

// Sets the object name and gives the same pointer back, so a widget is created, named and stored
// in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame *panel(QWidget *parent, const char *name)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Background fill is switched on too; without it a plain widget does not paint its Window colour.
void colour(QWidget *widget, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = widget->palette();
    pal.setColor(role, c);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text,
                    const QIcon &icon, int width, int height)
{
    auto *b = named(new QPushButton(icon, text, parent), name);
    b->setFixedSize(width, height);
    b->setAutoDefault(true);  // a focused button takes Enter itself
    return b;
}

CheckListBox *checkList(QWidget *parent, const char *name)
{
    return named(new CheckListBox(2, 17, parent), name);
}

// A panel with a heading bar on top and a check list filling the rest.
QLabel *headedColumn(QFrame *panel, const char *headingName, const QString &heading,
                     QListWidget *list)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = named(new QLabel(heading, panel), headingName);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedHeight(41);
    layout->addWidget(bar);
    layout->addWidget(list);
    // The heading bar is returned so that FormCreate can colour it along with the panels.
    return bar;
}

} // namespace

TFrZaloha::TFrZaloha(const QString &exeDir, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_exeDir(exeDir)
{
    // The widgets must exist before FormCreate and the signal handler touch them.
    buildForm();
    // From here on a termination signal ends the program in order.
    connect(SignalWatch::instance(), &SignalWatch::terminationRequested, this,
            &TFrZaloha::ukonciNaSignal);
    // The handler is connected first, so a signal heard as soon as watching starts already reaches
    // ukonciNaSignal.
    SignalWatch::instance()->install();
    // A failure inside FormCreate is shown in a box and the constructor still finishes, so the
    // window is registered and shown anyway.
    runOrShowError([this] { FormCreate(); });
    SetMainForm(this);
}

TFrZaloha::~TFrZaloha()
{
    // The registration is cleared only while it still names this window, so another window
    // registered since keeps it.
    if (MainForm() == this)
        SetMainForm(nullptr);
}

void TFrZaloha::buildForm()
{
    setObjectName(QStringLiteral("FrZaloha"));
    setWindowTitle(QStringLiteral("Záloha vybraných dat"));
    setFont(pismoMsSansSerif(11));
    resize(784, 428);

    Panel1 = panel(this, "Panel1");
    PanP = panel(this, "PanP");
    LbCestaCil = named(new QLabel(QStringLiteral("Cílový adresář"), PanP), "LbCestaCil");
    BtnNalistuj = button(PanP, "BtnNalistuj", QStringLiteral("Nalistovat cílový adresář"),
                         cardIndexGlyph(), 281, 35);
    LbKam = named(new QLabel(QStringLiteral("Umístění archivního souboru"), PanP), "LbKam");
    PanL = panel(this, "PanL");
    PanPros = panel(this, "PanPros");
    CbList = checkList(PanL, "CbList");
    CbListHotovo = checkList(PanPros, "CbListHotovo");
    PanHorL = headedColumn(PanL, "PanHorL", QStringLiteral("Výběr databáze"), CbList);
    PanHorPro = headedColumn(PanPros, "PanHorPro", QStringLiteral("Hotovo"), CbListHotovo);
    LbPracuji = named(new QLabel(QStringLiteral("Zálohuji - čekejte prosím"), PanP), "LbPracuji");
    CgVolby = named(new CheckGroup(QStringLiteral("Volby"),
                                   {QStringLiteral("Upozorňovat na přepis starých záloh"),
                                    QStringLiteral("Oznamovat, že archivace proběhla úspěšně"),
                                    QStringLiteral("Neptat se na nic a vše dělat bez řečí ")},
                                   PanP),
                    "CgVolby");
    BtnVse = button(Panel1, "BtnVse", QStringLiteral("Všechny"), lampGlyph(true), 75, 28);
    BtnNikdo = button(Panel1, "BtnNikdo", QStringLiteral("Nikoho"), lampGlyph(false), 75, 28);
    // FormCreate replaces this text with the target from vychoziCil.
    LbTextCil = named(new QLineEdit(QStringLiteral("c::\\"), PanP), "LbTextCil");
    BtnCancel = button(Panel1, "BtnCancel", QStringLiteral("Storno"),
                       style()->standardIcon(QStyle::SP_DialogCancelButton), 75, 28);
    BtnOK = button(Panel1, "BtnOK", QStringLiteral("Potvrdit"),
                   style()->standardIcon(QStyle::SP_DialogOkButton), 432, 28);
    Panel2 = panel(this, "Panel2");
    // These five labels are laid out 19 pixels apart further below and are hidden at the end of
    // FormCreate.
    CbAdresarOK = named(new QLabel(QStringLiteral("CbAdresarOK"), Panel2), "CbAdresarOK");
    CbCesta = named(new QLabel(QStringLiteral("CbCesta"), Panel2), "CbCesta");
    CbPrikaz = named(new QLabel(QStringLiteral("CbCesta"), Panel2), "CbPrikaz");
    CbUmisteni = named(new QLabel(QStringLiteral("CbCesta"), Panel2), "CbUmisteni");
    CbParametr = named(new QLabel(QStringLiteral("CbCesta"), Panel2), "CbParametr");
    BtnAktual = button(Panel1, "BtnAktual", QStringLiteral("Upgrade"),
                       style()->standardIcon(QStyle::SP_DialogNoButton), 82, 28);

    // Docking: Panel1 at the bottom, Panel2 above it, then the three columns.
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The side columns have fixed widths, and PanL, with stretch 1, takes the rest of the
    // 784-pixel width: 784 - 300 - 242 = 242.
    PanP->setFixedWidth(300);
    PanPros->setFixedWidth(242);
    columns->addWidget(PanP);
    columns->addWidget(PanL, 1);
    columns->addWidget(PanPros);
    // Both lower panels have a fixed height, so any extra window height goes only to the columns.
    Panel2->setFixedHeight(113);
    Panel1->setFixedHeight(28);
    auto *dock = new QVBoxLayout(this);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    dock->addLayout(columns, 1);
    dock->addWidget(Panel2);
    dock->addWidget(Panel1);

    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(BtnVse);
    bar->addWidget(BtnNikdo);
    // The stretch keeps Všechny and Nikoho at the left and pushes the other three buttons to the
    // right edge.
    bar->addStretch(1);
    bar->addWidget(BtnAktual);
    bar->addWidget(BtnCancel);
    bar->addWidget(BtnOK);

    // PanP has no layout, so its children sit at fixed positions inside its 300-pixel width; the
    // options box reaches 5 + 293 = 298.
    LbKam->setGeometry(43, 12, 214, 24);
    LbKam->setFont(pismoMsSansSerif(16));
    LbKam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbCestaCil->setGeometry(4, 42, 91, 20);
    LbCestaCil->setFont(pismoMsSansSerif(13));
    LbCestaCil->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbTextCil->setGeometry(101, 41, 196, 21);
    BtnNalistuj->move(16, 75);
    LbPracuji->setGeometry(8, 120, 231, 24);
    LbPracuji->setFont(pismoMsSansSerif(19, true));
    LbPracuji->setAlignment(Qt::AlignCenter);
    CgVolby->setGeometry(5, 151, 293, 115);

    int top = 8;
    // The rows land at y 8, 27, 46, 65 and 84; the last one ends at 101, inside Panel2's 113.
    for (QLabel *label : {CbAdresarOK, CbCesta, CbPrikaz, CbUmisteni, CbParametr}) {
        // Folders and commands from outside: shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(10, top, 764, 17);
        top += 19;
    }

    // Every handler runs through runOrShowError: an error it raises is shown
    // here and never travels through Qt's event dispatch. A failed save of
    // "Storno" thus leaves the window open.
    const auto handler = [this](void (TFrZaloha::*body)()) {
        return [this, body] { runOrShowError([this, body] { (this->*body)(); }); };
    };
    connect(BtnVse, &QPushButton::clicked, this, handler(&TFrZaloha::BtnVseClick));
    connect(BtnNikdo, &QPushButton::clicked, this, handler(&TFrZaloha::BtnNikdoClick));
    connect(BtnNalistuj, &QPushButton::clicked, this, handler(&TFrZaloha::BtnNalistujClick));
    connect(BtnOK, &QPushButton::clicked, this, handler(&TFrZaloha::BtnOKClick));
    connect(BtnCancel, &QPushButton::clicked, this, handler(&TFrZaloha::BtnCancelClick));
    connect(BtnAktual, &QPushButton::clicked, this, handler(&TFrZaloha::BtnAktualClick));
    connect(CgVolby, &CheckGroup::clicked, this, handler(&TFrZaloha::CgVolbyClick));
}

void TFrZaloha::FormCreate()
{
    // The casts give the initializer list one element type, since the panels are QFrame and the
    // headings are QLabel.
    for (QWidget *w : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(PanP),
                       static_cast<QWidget *>(PanL), static_cast<QWidget *>(PanPros),
                       static_cast<QWidget *>(PanHorL), static_cast<QWidget *>(PanHorPro),
                       static_cast<QWidget *>(Panel2)})
        colour(w, QPalette::Window, barvaA);
    colour(CbList, QPalette::Base, BarvaB);
    colour(CbListHotovo, QPalette::Base, BarvaB);
    repaintNow();
    LbPracuji->hide();
    // The list is disabled, so the user cannot tick anything in the right-hand list.
    CbListHotovo->setEnabled(false);

    const QChar sep = QDir::separator();
    const InstalaceNastaveni frin =
        ctiInstalaci(IniFile(m_exeDir + QStringLiteral("data") + sep + QStringLiteral("Frin.set")));
    stav.uzivjmeno = frin.uzivjmeno;
    stav.heslo = frin.heslo;

    const PohledySlozky pohledy = zvolPohledy(frin, m_exeDir);
    stav.GlLogCestaExe = pohledy.GlLogCestaExe;
    stav.GlFyzCestaExe = pohledy.GlFyzCestaExe;

    // A failed connection is reported, and the window still shows the saved
    // target and options, so that "Storno" writes back what is there.
    // The list is read on a thread of its own: a server that never answers
    // keeps the client waiting for minutes, and a signal must still be heard.
    const bool seznamNacten = runOrShowError([&] {
        // The main database's name is built from the TCP port setting and the program folder as
        // the server sees it.
        const QString jmeno = jmenoHlavniDatabaze(frin.tcpport, stav.GlLogCestaExe);
        QList<FirmaRadek> firmy;
        // The list is copied into FSezFirem only after runOffThread returns, never from the other
        // thread.
        runOffThread([&] { firmy = nactiSeznamFirem(jmeno, stav.uzivjmeno, stav.heslo); });
        FSezFirem = firmy;
    });
    // Both lists get the same rows in the same order, so row i of either list is FSezFirem[i].
    CbList->clear();
    CbListHotovo->clear();
    for (const FirmaRadek &firma : std::as_const(FSezFirem)) {
        CbList->addRow(firma[0]);
        CbListHotovo->addRow(firma[0]);
    }

    stav.kamDir = vychoziCil(stav.GlFyzCestaExe);
    LbTextCil->setText(stav.kamDir);
    BtnOK->setEnabled(true);
    // Every company is ticked before NactiCFG runs.
    BtnVseClick();

    NactiCFG();
    // Without the company list there is nothing to run: the window waits.
    if (stav.kecej && seznamNacten) {
        // Whatever the run meets, the program ends after it.
        runOrShowError([this] { spustarchivaci(); });
        ApplicationTerminate();
    }

    // With fewer than 30 companies the window is 423 pixels high including its frame, otherwise
    // 600; for example, 12 companies give 423.
    setOuterHeight(PocetF() < 30 ? 423 : 600);
    for (QLabel *label : {CbAdresarOK, CbCesta, CbPrikaz, CbUmisteni, CbParametr})
        label->hide();
}

void TFrZaloha::setOuterHeight(int height)
{
    // The frame's share is the outer height less the client height; with a 30-pixel frame, 423
    // becomes a client height of 393.
    const int frame = frameGeometry().height() - geometry().height();
    resize(width(), height - frame);
}

void TFrZaloha::repaintNow()
{
    // Before show() the window is hidden and nothing is painted; once it is shown, the new colours
    // appear before the slower steps that follow.
    if (isVisible())
        repaint();
}

void TFrZaloha::BtnVseClick()
{
    // This touches rows 0 to PocetF() - 1 of the left list only; the Hotovo list is untouched.
    for (int i = 0; i < PocetF(); ++i)
        CbList->setChecked(i, true);
}

void TFrZaloha::BtnNikdoClick()
{
    for (int i = 0; i < PocetF(); ++i)
        CbList->setChecked(i, false);
}

void TFrZaloha::BtnNalistujClick()
{
    QFileDialog SelectDir(this);
    SelectDir.setObjectName(QStringLiteral("SelectDir"));
    SelectDir.setFileMode(QFileDialog::Directory);
    SelectDir.setOption(QFileDialog::ShowDirsOnly);
    // The dialog opens at the last accepted choice made during this window's life; the first time
    // it opens at its own default.
    if (!m_selectDirLast.isEmpty())
        SelectDir.setDirectory(m_selectDirLast);
    // A cancel keeps the current target: an empty one would send the next
    // run to the root of the file system.
    if (SelectDir.exec() != QDialog::Accepted || SelectDir.selectedFiles().isEmpty())
        return;
    // cleanPath drops doubled and trailing separators, so "C:/Zal//nove/" gives "C:/Zal/nove",
    // which is then shown with the platform's separators.
    QString slozka = QDir::toNativeSeparators(QDir::cleanPath(SelectDir.selectedFiles().first()));
    m_selectDirLast = slozka;
    stav.kamDir = slozka;
    LbTextCil->setText(slozka);
}

void TFrZaloha::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the first cancel button still shown, Enter the first
    // default button; a focused button has taken Enter before this.
    auto pressFirst = [this](std::initializer_list<QPushButton *> buttons) {
        for (QPushButton *b : buttons) {
            // A hidden or disabled button is passed over and the next one is tried.
            if (b->isVisibleTo(this) && b->isEnabled()) {
                b->click();
                return true;
            }
        }
        return false;
    };
    switch (event->key()) {
    case Qt::Key_Escape:
        // Storno is tried first; Upgrade is used only when Storno is hidden or disabled.
        if (pressFirst({BtnCancel, BtnAktual}))
            return;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Všechny comes first, so while it is usable, Enter ticks every company rather than
        // confirming.
        if (pressFirst({BtnVse, BtnNikdo, BtnOK}))
            return;
        break;
    default:
        break;
    }
    // Other keys, and these two when no button could take them, go to the default handling.
    QWidget::keyPressEvent(event);
}
