// The backup run.
#include "backup/frzaloha.h"

void TFrZaloha::BtnOKClick()
{
    spustarchivaci();
}

void TFrZaloha::spustarchivaci()
{
}

void TFrZaloha::Mazdisketu()
{
}

QString TFrZaloha::SpravnyDen(const QString &TamDen) const
{
    return TamDen;
}
