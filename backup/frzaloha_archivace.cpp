// The backup run.
#include "backup/frzaloha.h"

#include <QDate>

#include "backup/mazdisketu.h"
#include "backup/spravnyden.h"

void TFrZaloha::BtnOKClick()
{
    spustarchivaci();
}

void TFrZaloha::spustarchivaci()
{
}

void TFrZaloha::Mazdisketu()
{
    stav.cil = smazStareArchivy(stav.kamDir, stav.co);
}

QString TFrZaloha::SpravnyDen(const QString &TamDen) const
{
    return ::SpravnyDen(TamDen, QDate::currentDate());
}
