/*
 * Emits clicked() on the press itself, without waiting for the release.
 */
#include "tzlabel.h"

TzLabel::TzLabel(QWidget *parent)
    : QLabel(parent)
{}

void TzLabel::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}
