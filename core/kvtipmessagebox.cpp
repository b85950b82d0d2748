#include "kvtipmessagebox.h"
#include "ui_kvtipmessagebox.h"

#include "kvopaqueshape.h"

#include <QDebug>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

KvTipMessageBox::KvTipMessageBox(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::KvTipMessageBox>())
{
    setUp(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, false);
}

KvTipMessageBox::KvTipMessageBox(bool keepTexts, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::KvTipMessageBox>())
{
    setUp(Qt::Dialog | Qt::FramelessWindowHint, keepTexts);
}

KvTipMessageBox::~KvTipMessageBox() = default;

void KvTipMessageBox::setUp(Qt::WindowFlags flags, bool keepTexts)
{
    ui->setupUi(this);
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(this);
    ui->labelUrl->hide();
    if (!keepTexts) {
        ui->labelTitle->setText(tr("tip"));
        ui->labelMsg->setText(tr("Caching cleanup is completed and restarted to take effect."));
        ui->btnOk->setText(tr("restart now"));
    }
    setFixedSize(352, 212);
    // Stands in for the system title bar: the title row drags the window.
    ui->widgetTitle->installEventFilter(this);
}

void KvTipMessageBox::setMessage(const QString &title, const QString &message, const QString &okCaption,
                                 bool showCancel)
{
    ui->labelTitle->setText(title);
    ui->labelMsg->setText(message);
    ui->btnOk->setText(okCaption);
    ui->btnCancel->setVisible(showCancel);
}

void KvTipMessageBox::updateMsg(const QString &title, const QString &message, const QString &okCaption,
                                const QString &url, bool showCancel)
{
    qDebug().noquote() << "updateMsg url:" << url;
    ui->labelTitle->setText(title);
    ui->labelMsg->setText(message);
    ui->btnOk->setText(okCaption);
    ui->btnCancel->hide();
    ui->labelUrl->show();
    // The link comes from the server. Quoted and escaped it stays one
    // attribute: bare, a space, quote or ">" in it would end the attribute or
    // the tag, so the label would open another address or show the rest as
    // markup.
    const QString link =
        QStringLiteral("<a style='color: green;' href = \"%1\"> 跳转到网页下载</a>").arg(url.toHtmlEscaped());
    qDebug().noquote() << link;
    ui->labelUrl->setText(link);
    ui->btnCancel->setVisible(showCancel);
}

bool KvTipMessageBox::isOpenableLink(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void KvTipMessageBox::on_pushButtonClose_clicked()
{
    reject();
}

void KvTipMessageBox::on_btnCancel_clicked()
{
    reject();
}

void KvTipMessageBox::on_btnOk_clicked()
{
    accept();
}

void KvTipMessageBox::on_labelUrl_linkActivated(const QString &link)
{
    const QUrl url(link);
    // The link comes from the server: opened whatever its scheme, a click
    // would hand a local file, a network share or another program's URL
    // scheme to the desktop, which opens or runs it.
    if (!isOpenableLink(url)) {
        qWarning() << "[KvTipMessageBox] refusing to open a link that is no web page:" << link;
        return;
    }
    QDesktopServices::openUrl(url);
}

void KvTipMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool KvTipMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->widgetTitle || isMaximized())
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the row itself: a press on its title text reaches it too.
        if (mouse->button() != Qt::LeftButton || ui->widgetTitle->childAt(mouse->pos()))
            break;
        // The window manager moves the window where it can; otherwise we follow the mouse.
        QWindow *window = windowHandle();
        if (window && window->startSystemMove())
            return true;
        m_dragging = true;
        m_dragStart = mouse->globalPos() - pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            move(static_cast<QMouseEvent *>(event)->globalPos() - m_dragStart);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
