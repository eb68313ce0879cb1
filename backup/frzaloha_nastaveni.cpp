// The utility's own settings file, zaloha.kac beside the executable.
#include "backup/frzaloha.h"

#include <QLineEdit>

#include "components/checkgroup.h"
#include "components/inifile.h"

namespace {

const QString definice = QStringLiteral("DEFINICE");

// "0" switches an option on, "1" off; anything else leaves it.
void prevezmiVolbu(const QString &text, bool &volba)
{
    if (text == QLatin1String("0"))
        volba = true;
    else if (text == QLatin1String("1"))
        volba = false;
}

QString zapisVolbu(bool volba)
{
    return volba ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace

QString TFrZaloha::cestaNastaveni() const
{
    return m_exeDir + QStringLiteral("zaloha.kac");
}

void TFrZaloha::NactiCFG()
{
    const IniFile nastaveni(cestaNastaveni());
    const QStringList ASekce = nastaveni.readSectionValues(definice);
    for (const QString &radek : ASekce) {
        const qsizetype rovnitko = radek.indexOf(u'=');
        const QString nadpis = rovnitko < 0 ? QString() : radek.left(rovnitko);
        const QString text = rovnitko < 0 ? radek : radek.mid(rovnitko + 1);
        if (nadpis == QLatin1String("cesta")) {
            LbTextCil->setText(text);
            stav.kamDir = text;
        } else if (nadpis == QLatin1String("upozorneni")) {
            prevezmiVolbu(text, stav.upozorni);
            CgVolby->setChecked(0, stav.upozorni);
        } else if (nadpis == QLatin1String("oznameni")) {
            prevezmiVolbu(text, stav.oznam);
            CgVolby->setChecked(1, stav.oznam);
        } else if (nadpis == QLatin1String("kecani")) {
            prevezmiVolbu(text, stav.kecej);
            CgVolby->setChecked(2, stav.kecej);
        }
    }
    m_nastaveniNactena = true;
}

void TFrZaloha::UlozCFG()
{
    // Until the window shows what the file holds, it shows built-in
    // defaults: written, they would replace the user's target and options.
    // Once "Upgrade" has begun the program ends without saving, however.
    if (!m_nastaveniNactena || m_aktualizuje)
        return;
    IniFile(cestaNastaveni())
        .replaceSection(definice, {{QStringLiteral("cesta"), LbTextCil->text()},
                                   {QStringLiteral("metoda"), QStringLiteral("0")},
                                   {QStringLiteral("upozorneni"), zapisVolbu(stav.upozorni)},
                                   {QStringLiteral("oznameni"), zapisVolbu(stav.oznam)},
                                   {QStringLiteral("kecani"), zapisVolbu(stav.kecej)}});
}

void TFrZaloha::CgVolbyClick()
{
    stav.upozorni = CgVolby->checked(0);
    stav.oznam = CgVolby->checked(1);
    stav.kecej = CgVolby->checked(2);
}

void TFrZaloha::BtnCancelClick()
{
    UlozCFG();
    close();
}
