#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A progress bar that paints itself: a framed filled part with a stepped
// horizontal gradient, and one line of text centred over the whole bar, so it
// shows while the bar is still empty. The background is left unpainted: the
// parent shows through the unfilled part.
class BiProgressBar final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int scale READ scale WRITE setScale)
    Q_PROPERTY(int darkValue READ darkValue WRITE setDarkValue)
    Q_PROPERTY(QString darkText READ darkText WRITE setDarkText)
    Q_DISABLE_COPY_MOVE(BiProgressBar)

public:
    explicit BiProgressBar(QWidget *parent = nullptr);

    // The value of a full bar; the lower end is 0.
    int scale() const { return m_scale; }
    void setScale(int scale);

    // The filled part. Values past the scale are kept and draw a full bar.
    int darkValue() const { return m_darkValue; }
    void setDarkValue(int value);

    QString darkText() const { return m_darkText; }
    void setDarkText(const QString &text);

    QColor gradientStart() const { return m_gradientStart; }
    QColor gradientEnd() const { return m_gradientEnd; }
    void setGradientColors(const QColor &start, const QColor &end);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int filledWidth(int value) const;
    // Sets the scale or the value; repaints when the filled width changes.
    void changeFill(int &field, int value);

    int m_scale = 100;
    int m_darkValue = 0;
    QString m_darkText;
    // Money green to teal until the owner chooses its own.
    QColor m_gradientStart = QColor(192, 220, 192);
    QColor m_gradientEnd = QColor(0, 128, 128);
};
