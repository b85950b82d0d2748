#include "networktips.h"
#include "ui_networktips.h"

#include <QCloseEvent>

NetWorkTips::NetWorkTips(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::NetWorkTips>())
{
    ui->setupUi(this);
    // A notice that never takes the keyboard from the window typed into;
    // its close button answers a click all the same.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
}

NetWorkTips::~NetWorkTips() = default;

void NetWorkTips::showTip(const QString &text, QWidget *anchor)
{
    const QPoint position = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, StripHeight);
    ui->label_tips->setText(text);
    setFixedWidth(anchor->width());
    move(position);
    show();
}

QString NetWorkTips::text() const
{
    return ui->label_tips->text();
}

void NetWorkTips::on_btnClose_clicked()
{
    hide();
}

void NetWorkTips::closeEvent(QCloseEvent *event)
{
    // The strip is a window of its own that deletes itself on close: a
    // window manager's close would delete it, and no later poor or bad
    // network report could show a tip again. Hidden, as by its close button.
    if (event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}
