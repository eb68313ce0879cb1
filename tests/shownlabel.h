#pragma once

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>

// What a label shows a person (and tells a screen reader): markup that it
// took for rich text is gone from it.
inline QString shownText(QLabel *label)
{
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(label);
    return shown ? shown->text(QAccessible::Name) : QString();
}

// A label on one line asks for room for every character of its raw text;
// rendered as rich text, tags take no room and "<big>" text grows.
inline bool asksRoomForRawText(const QLabel *label)
{
    return label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
}
