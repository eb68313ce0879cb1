/*
 * Paints the main window's two custom button images into transparent pixmaps and wraps each in a
 * QIcon: a round lamp, red when lit and grey when not, and a card index of three stacked cards
 * over a labelled box.
 */
#include "backup/glyphs.h"

#include <QPainter>
#include <QPixmap>

QIcon lampGlyph(bool lit)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow is centred at (8,8), up and left of the circle's centre (10,10), so the lamp's
    // highlight sits off-centre.
    QRadialGradient glow(8, 8, 10);
    glow.setColorAt(0, lit ? QColor(255, 200, 200) : QColor(230, 230, 230));
    glow.setColorAt(1, lit ? QColor(220, 0, 0) : QColor(110, 110, 110));
    p.setBrush(glow);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
    return QIcon(pixmap);
}

QIcon cardIndexGlyph()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(250, 245, 225));
    for (int i = 0; i < 3; ++i)
        p.drawRect(6 + i * 3, 3 + i * 2, 12, 9);
    p.setBrush(QColor(190, 140, 70));
    p.drawRect(2, 11, 20, 11);
    p.setBrush(QColor(240, 220, 170));
    p.drawRect(9, 14, 6, 3);
    return QIcon(pixmap);
}
