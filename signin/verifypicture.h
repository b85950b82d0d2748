#pragma once

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

// Verification codes drawn as pictures that are hard for a program to read:
// coloured, shadowed characters over 400 random lines. Used for the local
// code after repeated failed sign-ins and to draw the picture code that the
// server sends as text. GUI thread only.

// A code of `length` characters from "0-9A-Z". The generator is seeded with
// the current millisecond on every call, so two calls within the same
// millisecond give the same code.
QString MakeVerifyCode(int length);

// `text` drawn in equal cells over noise; null for an empty text. An empty
// `size` fits the text in the default font.
QPixmap DrawVerifyPicture(const QString &text, const QSize &size);

// The bold default font at the largest pixel size up to `height` at which a
// "W" fits a cell of `cellWidth` with a pixel to spare.
QFont FitVerifyFont(int cellWidth, int height);

// A copy of `pixmap` crossed by 400 random translucent lines.
QPixmap DrawNoiseLines(const QPixmap &pixmap);
