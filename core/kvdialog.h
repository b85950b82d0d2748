#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class KvDialog;
}

// The frame of the program's small modal dialogs: frameless and translucent,
// a title row with a close button, and an empty container that subclasses
// fill. Styled by ":/qss/KvDialog.qss" whatever the subclass; dragged with
// the mouse and kept on the primary screen.
class KvDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KvDialog(QWidget *parent = nullptr);
    ~KvDialog() override;

    // "Ensure" / "Cancel" buttons (85 x 30) that accept / reject; the caller places them.
    QPushButton *createOkButton();
    QPushButton *createCancelButton();
    void hideCloseButton();

protected:
    QLabel *titleLabel() const;
    // The content area below the title row.
    QWidget *container() const;
    // From now on no key answers the dialog, only a click: for a dialog that
    // says no key closes it, and for one that opened by itself while the keys
    // typed were meant for another window. Call it once the buttons are made.
    void answerByClickOnly();
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::KvDialog> ui;
    bool m_clickOnly = false;
};
