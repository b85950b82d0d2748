/*
 * Lets a plain QWidget subclass paint its style sheet background, by setting WA_StyledBackground.
 */
#include "clientflag.h"

ClientFlag::ClientFlag(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}
