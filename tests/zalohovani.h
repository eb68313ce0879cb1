#pragma once

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "fixture.h"
#include "modaldriver.h"
#include "offscreen.h"
#include "soubory.h"

// What the backup-run suites share: an installation with a target folder,
// and an answerer for the run's messages.

struct Zprava
{
    QString titulek;
    QString text;
};

inline QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Answers every message and question the run shows, recording them.
class Odpovedi final
{
public:
    explicit Odpovedi(bool ano = true)
        : m_driver([this, ano](QWidget *modal) {
              if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                  // The default error box: record it so the test fails, not hangs.
                  zpravy.append({box->windowTitle(), box->text()});
                  box->accept();
                  return;
              }
              auto *message = modal->findChild<QLabel *>(QStringLiteral("Message"));
              if (!message)
                  return;
              zpravy.append({modal->windowTitle(), message->text()});
              const char *button = ano ? "Yes" : "No";
              auto *answer = modal->findChild<QPushButton *>(QLatin1String(button));
              if (!answer)
                  answer = modal->findChild<QPushButton *>(QStringLiteral("OK"));
              QVERIFY(answer);
              answer->click();
          })
    {
    }

    QStringList titulky() const
    {
        QStringList t;
        for (const Zprava &z : zpravy)
            t << z.titulek;
        return t;
    }

    QList<Zprava> zpravy;

private:
    ModalDriver m_driver;
};

// A test installation with company databases, gbak and the target folder.
struct Instalace
{
    Installation inst;
    QString archiv;

    explicit Instalace(const QList<FixtureCompany> &firmy,
                       const QString &volby = QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=1\r\n"),
                       bool charColumns = false, const QString &cil = QStringLiteral("archiv"))
    {
        inst.writeFrinSet();
        inst.createMainDatabase(firmy, charColumns);
        inst.linkGbak();
        archiv = inst.path(cil);
        QDir().mkpath(archiv);
        zapisNastaveni(QStringLiteral("metoda=0\r\n") + volby);
    }

    // zaloha.kac: section DEFINICE with the target folder, then `volby` as given.
    void zapisNastaveni(const QString &volby) const
    {
        inst.writeFile(QStringLiteral("zaloha.kac"),
                       (QStringLiteral("[DEFINICE]\r\ncesta=") + archiv + QStringLiteral("\r\n") + volby).toUtf8());
    }

    // Starts the installation's copy of the program, offscreen.
    void spustProgram(QProcess &p) const
    {
        p.setProcessEnvironment(offscreen());
        p.start(inst.copyProgram(), {});
    }

    QString datovana() const { return archiv + QDir::separator() + today(); }

    // What the dated folder holds, files and folders, by name.
    QStringList obsahDatovane() const { return obsahSlozky(datovana()); }

    QString archivFirmy(const QString &base) const
    {
        return datovana() + QDir::separator() + base + QStringLiteral(".gbk");
    }

    void firma(const QString &relative, int rows, const QString &tag) const
    {
        createCompanyDatabase(inst.path(relative), rows, tag);
    }

    // A stand-in for the backup tool: a shell script in the program folder.
    void nastroj(const QByteArray &script) const { zapisSkript(inst.path(QStringLiteral("gbak")), script); }
};

