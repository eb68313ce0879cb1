#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "dialogs/spustacekej.h"

class BiProgressBar;
class QLabel;
class QTimer;

// What one company's backup needs: the texts shown and the tool's command.
struct UlohaZalohy
{
    QString zdrojcesta;
    QString KamSoub;
    QString program;
    QStringList argumenty;
    QMap<QString, QString> prostredi;
};

// The progress window shown while the backup tool runs for one company.
// Creating it starts its worker, which runs the tool and, once the tool has
// ended, ends the window's modal show. The bar moves by time alone.
class TFrVlZaloha final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrVlZaloha)
public:
    TFrVlZaloha(const UlohaZalohy &uloha, QWidget *owner);
    ~TFrVlZaloha() override;

    // Creates the window, shows it modally over the owner and frees it.
    // Gives what became of the tool, or nothing when the user closed the
    // window before the tool had ended.
    static std::optional<ProcessOutcome> zalohuj(QWidget *owner, const UlohaZalohy &uloha);

    std::optional<ProcessOutcome> vysledek() const { return m_vysledek; }

    QLabel *PanNadpis1 = nullptr;
    QLabel *PanNadpis3 = nullptr;
    QTimer *ProgressTimer = nullptr;
    BiProgressBar *pbProgress = nullptr;

    // One tick, one millisecond of the wait: the bar's value is 100/max × krok, cut.
    void ProgressTimerTimer();
    int krok() const { return m_krok; }
    int aktpozice() const { return m_aktpozice; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TVypocetVlakno;
    void FormCreate(const UlohaZalohy &uloha);
    // Called on the user-interface thread when the tool has ended.
    void nastrojSkoncil(const ProcessOutcome &vysledek);
    // The timer's wake-up: the ticks of the milliseconds gone by since the last.
    void dobehniTiky();

    int m_krok = 0;
    int m_max = 5000;
    int m_aktpozice = 0;
    QElapsedTimer m_odStartu;
    qint64 m_tikuCasovace = 0;
    std::optional<ProcessOutcome> m_vysledek;
};
