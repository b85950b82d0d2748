#pragma once

#include <QList>
#include <QObject>
#include <QPair>

class QLabel;
class QWidget;

// The flowers the class received: the sum the server knows when the class is
// entered, plus every flower the channel announces, shown on the bottom bar.
class FlowerCounter : public QObject
{
    Q_OBJECT

public:
    // `dialogParent` owns the error message and this counter.
    FlowerCounter(QLabel *label, QWidget *dialogParent);

    int count() const { return m_count; }
    // Starts from nought and asks the server for the class's sum.
    void load(int planId, int userId);
    // Flowers as the channel announces them: (sender, count).
    void add(const QList<QPair<QString, int>> &flowers);

private:
    void show();

    QLabel *m_label;
    QWidget *m_dialogParent;
    int m_count = 0;
};
