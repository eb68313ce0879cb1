#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "backup/archivace.h"
#include "backup/firmy.h"
#include "backup/zalohastav.h"

class CheckGroup;
class QFrame;
class QLabel;
class QLineEdit;
class CheckListBox;
class QPushButton;

// The main window "Záloha vybraných dat": the company list, the target folder,
// the options and the buttons that start a run, save and end, or update.
class TFrZaloha final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrZaloha)
public:
    // exeDir is the executable's folder with its trailing separator; both
    // settings files and the backup tool are found from it.
    explicit TFrZaloha(const QString &exeDir, QWidget *parent = nullptr);
    ~TFrZaloha() override;

    QString exeDir() const { return m_exeDir; }
    const QList<FirmaRadek> &sezFirem() const { return FSezFirem; }
    int PocetF() const { return int(FSezFirem.size()); }

    // The backup module's state, shared by the window's handlers.
    ZalohaStav stav;

    // Components, in the form's order.
    QFrame *Panel1 = nullptr;
    QFrame *PanP = nullptr;
    QLabel *LbCestaCil = nullptr;
    QPushButton *BtnNalistuj = nullptr;
    QLabel *LbKam = nullptr;
    QFrame *PanL = nullptr;
    QFrame *PanPros = nullptr;
    QLabel *PanHorL = nullptr;
    QLabel *PanHorPro = nullptr;
    CheckListBox *CbList = nullptr;
    CheckListBox *CbListHotovo = nullptr;
    QLabel *LbPracuji = nullptr;
    CheckGroup *CgVolby = nullptr;
    QPushButton *BtnVse = nullptr;
    QPushButton *BtnNikdo = nullptr;
    QLineEdit *LbTextCil = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnOK = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *CbAdresarOK = nullptr;
    QLabel *CbCesta = nullptr;
    QLabel *CbPrikaz = nullptr;
    QLabel *CbUmisteni = nullptr;
    QLabel *CbParametr = nullptr;
    QPushButton *BtnAktual = nullptr;

    void BtnNalistujClick();
    void BtnOKClick();
    void BtnCancelClick();
    void Mazdisketu();
    void UlozCFG();
    void NactiCFG();
    void spustarchivaci();
    void CgVolbyClick();
    QString SpravnyDen(const QString &TamDen) const;
    void BtnVseClick();
    void BtnNikdoClick();
    void BtnAktualClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // zaloha.kac beside the executable.
    QString cestaNastaveni() const;
    void buildForm();
    void FormCreate();
    void setOuterHeight(int height);
    void repaintNow();
    void ukazStav(QLabel *label, const QString &text);
    // Backs up company i of the list under the archive name given.
    void zalohujFirmu(int i, const NazevArchivu &nazev);
    // SIGTERM, SIGINT or SIGHUP: stops a running tool (and bars any later
    // one), removes an unfinished file, saves as UlozCFG allows, and ends at
    // once with 128 + the signal's number.
    void ukonciNaSignal(int signo);

    QString m_exeDir;
    bool m_behZacal = false;  // a run has begun; the window never waits again
    bool m_nastaveniNactena = false;  // zaloha.kac has been read into the window
    bool m_aktualizuje = false;  // "Upgrade" has begun: UlozCFG saves no more
    QString m_selectDirLast;  // the folder confirmed last in the folder dialog
    QList<FirmaRadek> FSezFirem;
};
