// The update download.
#include "backup/frzaloha.h"

void TFrZaloha::BtnAktualClick()
{
}
