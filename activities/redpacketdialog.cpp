/*
 * Decides which red-packet page is on view. Five pages live in a stack, while the stop page is a
 * separate child of the dialog, shown with the stack hidden; showStackPage() and showStopPage()
 * switch between the two. After each switch the page on view applies its header settings to the
 * frame and fitPage() adapts the size. The points and the id of a running packet decide where the
 * teacher lands on opening the dialog or going back.
 */
#include "redpacketdialog.h"

#include "packetpage.h"
#include "redpacketdetailedlist.h"
#include "redpacketrecordemptypage.h"
#include "redpacketrecordpage.h"
#include "redpacketsendemptypage.h"
#include "redpacketsendpage.h"
#include "redpacketstoppage.h"

#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"
#include "service/tzwebsocketclient.h"

#include <QLayout>
#include <QStackedWidget>

RedPacketDialog::RedPacketDialog(int points, QWidget *parent)
    : RedPacketBaseDialg(parent)
    , m_formSize(size())
{
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget_pages"));
    // Connected before pages are added: the first one added becomes current and raises this signal
    // already.
    connect(m_stack, &QStackedWidget::currentChanged, this, &RedPacketDialog::currentPageChanged);
    connect(this, &RedPacketBaseDialg::recordRequest, this, &RedPacketDialog::showRecords);
    connect(this, &RedPacketBaseDialg::backRequest, this, &RedPacketDialog::back);

    m_sendPage = new RedPacketSendPage();
    // Not in the stack, so it is placed by hand: centred across the width, 28 px from the top. A
    // 360 px page in a 400 px dialog starts at x = 20.
    m_stopPage = new RedPacketStopPage(this);
    m_stopPage->move((width() - m_stopPage->width()) / 2, 28);
    m_stopPage->hide();
    connect(m_stopPage, &RedPacketStopPage::showDetail, this, &RedPacketDialog::openDetail);

    m_sendEmptyPage = new RedPacketSendEmptyPage();
    m_recordPage = new RedPacketRecordPage();
    m_recordEmptyPage = new RedPacketRecordEmptyPage();
    m_detailedList = new RedPacketDetailedList();
    m_stack->addWidget(m_sendPage);
    m_stack->addWidget(m_sendEmptyPage);
    m_stack->addWidget(m_recordPage);
    m_stack->addWidget(m_recordEmptyPage);
    m_stack->addWidget(m_detailedList);
    addPage(m_stack);

    setPoints(points);

    connect(m_recordPage, &RedPacketRecordPage::recordEmpty, this, &RedPacketDialog::recordEmpty);
    connect(m_sendPage, &RedPacketSendPage::redPacketSended, this, &RedPacketDialog::redPacketSended);
    connect(m_stopPage, &RedPacketStopPage::gameFinished, this, &RedPacketDialog::gameFinished);
}

int RedPacketDialog::pointsOf(const QJsonObject &reply)
{
    return TzJson::intValue(TzHttpFnc::GetResultObject(reply).value(QStringLiteral("point")));
}

void RedPacketDialog::setPoints(int value)
{
    m_stack->show();
    m_stopPage->hide();
    points = value;
    showPoints(points);
    // Zero and negative points both lead to the page without a send form.
    if (points < 1) {
        m_sendEmptyPage->setPoints(points);
        showStackPage(m_sendEmptyPage);
    } else {
        m_sendPage->setPoints(points);
        showStackPage(m_sendPage);
    }
}

void RedPacketDialog::currentPageChanged()
{
    // Pages inherit PacketPage beside their widget class, so getting from one base to the other
    // takes a dynamic_cast; a page without it leaves the header alone.
    if (auto *page = dynamic_cast<PacketPage *>(m_stack->currentWidget()))
        page->applyToDialog(this);
    fitPage();
}

void RedPacketDialog::back()
{
    QWidget *current = m_stack->currentWidget();
    // While the stop page is on view the stack still has a current page, which must not be taken
    // for the visible one.
    if (!m_stopPage->isHidden())
        return;
    if (current == m_recordPage || current == m_recordEmptyPage) {
        // A running packet goes first, even if points are left to send another.
        if (runningRedPacketId() > 0)
            showStopPage();
        else if (points > 0)
            showStackPage(m_sendPage);
        else
            showStackPage(m_sendEmptyPage);
    } else if (current == m_detailedList) {
        showStackPage(m_recordPage);
        m_recordPage->refresh();
    }
}

void RedPacketDialog::showRecords()
{
    // Shown before the refresh, since recordEmpty() ignores the report unless the record page is
    // current.
    showStackPage(m_recordPage);
    m_recordPage->refresh();
}

void RedPacketDialog::recordEmpty()
{
    // The report may come after the teacher has gone to another page, and must not pull them back.
    if (m_stack->currentWidget() == m_recordPage && m_stopPage->isHidden())
        showStackPage(m_recordEmptyPage);
}

void RedPacketDialog::redPacketSended()
{
    showStopPage();
}

void RedPacketDialog::gameFinished() {}

void RedPacketDialog::openDetail(int id, const QString &dateStr)
{
    // The rows come with the server's reply, so the page can be on view before they are there.
    m_detailedList->load(id, dateStr);
    showStackPage(m_detailedList);
}

void RedPacketDialog::showStopPage()
{
    m_stack->hide();
    // The stop page raises no currentChanged signal, so its header settings are applied here.
    m_stopPage->applyToDialog(this);
    m_stopPage->show();
    m_stopPage->raise();
    fitPage();
}

void RedPacketDialog::showStackPage(QWidget *page)
{
    m_stack->show();
    m_stopPage->hide();
    if (m_stack->currentWidget() == page)
        currentPageChanged(); // no change signal, yet the header may show another page's
    else
        m_stack->setCurrentWidget(page);
}

void RedPacketDialog::fitPage()
{
    // The receivers' count bar makes the dialog grow to 308 px; without this
    // it kept that height on every page after, and the send page showed a
    // gap under its button.
    if (QLayout *pages = layout())
        pages->activate();
    // Never smaller than the form, larger only if the content needs it: with a form 280 px high, a
    // minimum of 308 gives 308, and a later minimum of 250 gives 280 again. The layout is
    // activated first so that the hint reflects bars just shown or hidden.
    resize(m_formSize.expandedTo(minimumSizeHint()));
}

int RedPacketDialog::runningRedPacketId()
{
    const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    // Without a connection the id is -1, which back() treats like no running packet.
    return client ? client->GetRedPacketId() : -1;
}
