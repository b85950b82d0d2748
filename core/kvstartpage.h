#pragma once

#include <QWidget>

// The splash window shown while the program comes up.
// Placeholder until the shared widgets land.
class KvStartPage : public QWidget
{
    Q_OBJECT

public:
    explicit KvStartPage(QWidget *parent = nullptr);
};
