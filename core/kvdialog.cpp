#include "kvdialog.h"
#include "ui_kvdialog.h"

#include "kvconfig.h"
#include "kvframelesshelper.h"
#include "kvopaqueshape.h"

#include <QAbstractButton>
#include <QKeyEvent>

KvDialog::KvDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::KvDialog>())
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded: its corners would show black where no compositing manager runs.
    KvOpaqueShape::follow(this);

    // Inside this constructor the class is still KvDialog, so every subclass
    // gets ":/qss/KvDialog.qss".
    KvConfig::loadQss(this);

    ui->btnMenu_Max->hide();
    ui->btnMenu_Min->hide();
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QDialog::reject);

    new KvFramelessHelper(this, false);
}

KvDialog::~KvDialog() = default;

QPushButton *KvDialog::createOkButton()
{
    auto *button = new QPushButton(tr("Ensure"), this);
    button->setObjectName(QStringLiteral("pushButton_OK"));
    button->setFixedSize(85, 30);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QPushButton *KvDialog::createCancelButton()
{
    auto *button = new QPushButton(tr("Cancel"), this);
    button->setObjectName(QStringLiteral("pushButton_Cancel"));
    button->setFixedSize(85, 30);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

void KvDialog::hideCloseButton()
{
    ui->btnMenu_Close->hide();
}

QLabel *KvDialog::titleLabel() const
{
    return ui->label_Title;
}

QWidget *KvDialog::container() const
{
    return ui->widget_Container;
}

void KvDialog::answerByClickOnly()
{
    // A button with the keyboard focus takes Enter and Space itself, before
    // the dialog's key handling sees them: the Enter of a line typed into the
    // chat as the reconnect question opened pressed "back to login" and left
    // the class. No button takes the focus, so every key reaches the dialog,
    // and no button becomes the one Enter presses.
    m_clickOnly = true;
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setFocusPolicy(Qt::NoFocus);
}

void KvDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_clickOnly) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
