#pragma once

#include <QWidget>

// The left column of the course list page; a plain widget that draws the
// background its style sheet gives it.
class ClientFlag : public QWidget
{
    Q_OBJECT

public:
    explicit ClientFlag(QWidget *parent = nullptr);
};
