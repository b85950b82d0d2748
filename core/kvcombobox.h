#pragma once

#include <QComboBox>

class QPainter;

// The account box of the sign-in dialog: a plain list popup that opens
// flush under the box, a painted divider and arrow, and a focus glow when
// editable.
class KvComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit KvComboBox(QWidget *parent = nullptr);

    void showPopup() override;

    // The three-line blue glow of a focused input field around `rect`.
    static void paintFocusGlow(QPainter &painter, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
};
