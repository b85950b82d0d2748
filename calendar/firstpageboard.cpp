/*
 * Builds the dashboard in code, with a header and three columns of a block above its button, and
 * fills it from one server reply. A click on the refresh button starts the loading animation and
 * the request; finishRefresh ends the animation and hands four counts to fillBlocks. The homework
 * address comes with the same reply and is kept for the two homework buttons, which have nothing
 * to open before a refresh has succeeded.
 */
#include "firstpageboard.h"

#include "boardblock.h"

#include "service/tzendpoints.h"
#include "service/tzhttpfnc.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The selectors rely on the object names and the "role" property given in the constructor; a name
// changed in only one of the two places silently loses its look.
const char *const kStyle =
    "FirstPageBoard { background: #f5f6f8; }"
    "QLabel#labelBoardTitle { color: #333333; font-size: 20px; font-weight: 600; }"
    "QLabel#labelRefreshCaption, QLabel#labelRefreshTime { color: #999999; font-size: 13px; }"
    "QPushButton#pushButton_update { min-height: 30px; padding: 0 16px; border: 1px solid #fe8135;"
    " border-radius: 4px; color: #fe8135; background: #ffffff; }"
    "QPushButton#pushButton_update:hover { background: #fff1e8; }"
    "QPushButton[role=\"blockLink\"] { min-height: 34px; border: none; border-radius: 17px; color: #ffffff;"
    " font-size: 14px; background: #fe8135; }"
    "QPushButton[role=\"blockLink\"]:hover { background: #ff9a5c; }";

// In the order of the blocks, as fillBlocks picks them by index: lessons, homework to mark,
// homework to hand in.
const QString kPictures[] = {
    QStringLiteral(":/firstPageBoard/images/firstPageBoard/Stay in class.png"),
    QStringLiteral(":/firstPageBoard/images/firstPageBoard/Pending approval.png"),
    QStringLiteral(":/firstPageBoard/images/firstPageBoard/To be submitted.png"),
};

} // namespace

FirstPageBoard::FirstPageBoard(QWidget *parent)
    : QWidget(parent)
    , m_loading(new QLabel(this))
    , m_refreshTime(new QLabel(this))
    , m_update(new QPushButton(tr("Refresh"), this))
{
    // A plain QWidget subclass does not paint the background of its style sheet without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(20);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("Today at a glance"), this);
    title->setObjectName(QStringLiteral("labelBoardTitle"));
    m_loading->setObjectName(QStringLiteral("labelLoading"));
    m_loading->setFixedSize(24, 24);
    m_loading->setScaledContents(true);
    m_loading->hide();
    auto *caption = new QLabel(tr("Last refreshed:"), this);
    caption->setObjectName(QStringLiteral("labelRefreshCaption"));
    m_refreshTime->setObjectName(QStringLiteral("labelRefreshTime"));
    m_refreshTime->setText(QStringLiteral("--"));
    m_update->setObjectName(QStringLiteral("pushButton_update"));
    m_update->setCursor(Qt::PointingHandCursor);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_loading);
    header->addWidget(caption);
    header->addWidget(m_refreshTime);
    header->addSpacing(12);
    header->addWidget(m_update);
    layout->addLayout(header);

    auto *blocks = new QHBoxLayout;
    blocks->setSpacing(20);
    const QString links[] = {tr("View my lessons"), tr("Mark homework"), tr("View homework")};
    // The object names count from 1 and the lists from 0: the first pass makes boardBlock1 and
    // pushButton_1, found later as m_blocks.at(0) and m_buttons.at(0).
    for (int i = 0; i < 3; ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(12);
        auto *block = new BoardBlock(this);
        block->setObjectName(QStringLiteral("boardBlock%1").arg(i + 1));
        auto *button = new QPushButton(links[i], this);
        button->setObjectName(QStringLiteral("pushButton_%1").arg(i + 1));
        button->setProperty("role", QStringLiteral("blockLink"));
        button->setCursor(Qt::PointingHandCursor);
        column->addWidget(block);
        column->addWidget(button);
        // The equal stretch gives the three columns the same share of the width.
        blocks->addLayout(column, 1);
        m_blocks << block;
        m_buttons << button;
    }
    layout->addLayout(blocks);
    layout->addStretch(1);

    connect(m_update, &QPushButton::clicked, this, &FirstPageBoard::on_pushButton_update_clicked);
    connect(m_buttons.at(0), &QPushButton::clicked, this, &FirstPageBoard::on_pushButton_1_clicked);
    connect(m_buttons.at(1), &QPushButton::clicked, this, &FirstPageBoard::on_pushButton_2_clicked);
    connect(m_buttons.at(2), &QPushButton::clicked, this, &FirstPageBoard::on_pushButton_3_clicked);
    // Shows zeros at once; the constructor sends no request, so real counts need a refresh.
    fillBlocks(0, 0, 0, 0);
}

void FirstPageBoard::on_pushButton_update_clicked()
{
    // One animation at a time: the one of an earlier refresh goes.
    delete m_movie;
    m_movie = new QMovie(QStringLiteral(":/login/loading.gif"), QByteArray(), m_loading);
    m_loading->setMovie(m_movie);
    m_loading->show();
    m_movie->start();

    QPointer<FirstPageBoard> self(this);
    // A user id that is no number is sent as 0, the result of a failed toInt.
    TzHttpFnc::instance()->GetFirstPageBoardAsync(GetUserDataUid().toInt(),
                                                  [self](const QJsonObject &reply, const QString &errorText) {
                                                      // The board may be closed before the reply arrives;
                                                      // the reply is then dropped.
                                                      if (self)
                                                          self->finishRefresh(reply, errorText);
                                                  });
}

// Ends a refresh, whether it failed or not. After a failure the counts drop to 0, but the refresh
// time and the homework address stay those of the last good reply, so the time shown is always
// that of a success.
void FirstPageBoard::finishRefresh(const QJsonObject &reply, const QString &errorText)
{
    // Done before the error check, so that the animation ends on both ways out.
    m_loading->hide();
    if (m_movie)
        m_movie->stop();
    if (!errorText.isEmpty()) {
        qWarning().noquote() << "[FirstPageBoard] the dashboard could not be loaded:" << errorText;
        fillBlocks(0, 0, 0, 0);
        return;
    }
    const QJsonObject result = TzHttpFnc::GetResultObject(reply);
    // QJsonValue::toInt converts no text: 5 gives 5, but "5", a fraction such as 2.5 or a missing
    // key gives 0. The lambda holds result by reference and must not outlive this method.
    const auto number = [&result](const char *key) { return result.value(QLatin1String(key)).toInt(); };
    // A good reply without this key empties the address, and the homework buttons then only log a
    // warning.
    m_homeworkUrl = result.value(QStringLiteral("homeworkUrl")).toString();
    fillBlocks(number("waitPlanNum"), number("endPlanNum"), number("needReplyNum"), number("needCommitNum"));
    m_refreshTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void FirstPageBoard::fillBlocks(int waitPlan, int endPlan, int needReply, int needCommit)
{
    // With 2 lessons waiting and 3 done, the block shows "2" as its number and the 3 in brackets
    // in the line for finished lessons.
    m_blocks.at(0)->SetData(kPictures[0], tr("今日待上课次"), QString::number(waitPlan),
                            tr("今日已完成(%1)").arg(endPlan), 1);
    m_blocks.at(1)->SetData(kPictures[1], tr("待批改作业人数"), QString::number(needReply), QString(), 2);
    m_blocks.at(2)->SetData(kPictures[2], tr("待提交作业人数"), QString::number(needCommit), QString(), 3);
}

void FirstPageBoard::on_pushButton_1_clicked()
{
    emit gotoLiveingTable();
}

void FirstPageBoard::on_pushButton_2_clicked()
{
    // Both homework buttons open the same address; the server gives only one.
    openHomework();
}

void FirstPageBoard::on_pushButton_3_clicked()
{
    openHomework();
}

void FirstPageBoard::openHomework()
{
    // The address comes from the server: only web pages are opened, never local files or programs.
    const QUrl url(m_homeworkUrl);
    // QUrl turns the scheme into lower case, so "HTTPS" passes too. An empty address, or one
    // without a scheme, has an empty scheme and is refused here.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        qWarning().noquote() << "[FirstPageBoard] no web address for the homework pages:" << m_homeworkUrl;
        return;
    }
    QDesktopServices::openUrl(url);
}
