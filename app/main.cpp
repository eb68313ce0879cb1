#include <QDir>

#include "app/trevsonapplication.h"
#include "backup/frzaloha.h"

int main(int argc, char *argv[])
{
    TrevsonApplication app(argc, argv);
    TFrZaloha FrZaloha(QCoreApplication::applicationDirPath() + QDir::separator());
    FrZaloha.show();
    return app.exec();
}
