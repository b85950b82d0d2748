/*
 * Folds a content widget away below its title row and back. The fold button's "state" property is
 * the only record of which it is: setFoldState() writes it, isContentShown() reads it and the
 * style sheet picks the arrow by it. A click goes either way, while onExpand() only opens and
 * emits finishExpand even when already open.
 */
#include "foldablepanel.h"

#include "service/tzglobalvalue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

FoldablePanel::FoldablePanel(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_titleBar(new QWidget(this))
    , m_foldButton(new QPushButton(m_titleBar))
    , m_title(new QLabel(title, m_titleBar))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
{
    m_titleBar->setObjectName(QStringLiteral("widgetTitle"));
    m_foldButton->setObjectName(QStringLiteral("btnExpandCollapse"));
    m_foldButton->setFixedSize(22, 22);
    m_foldButton->setFlat(true);
    m_title->setObjectName(QStringLiteral("label"));
    m_content->setObjectName(QStringLiteral("widget_container"));
    setStyleSheet(QStringLiteral(
        "#widgetTitle{background-color: #ffffff;}\n"
        "#label{color: rgb(51, 51, 51); font: 14px \"微软雅黑\";}\n"
        "#btnExpandCollapse{border-image: url(:/img/down.png); background-color: transparent;}\n"
        "#btnExpandCollapse[state=\"collapse\"]{border-image: url(:/img/up.png);}\n"));

    auto *titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(6, 1, 6, 2);
    titleRow->addWidget(m_foldButton);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_content, 1);

    // Set before the first click: an unset state would read as folded, and that click would
    // "expand" content already showing.
    setFoldState("collapse");
    connect(m_foldButton, &QPushButton::clicked, this, &FoldablePanel::on_btnExpandCollapse_clicked);
}

bool FoldablePanel::isContentShown() const
{
    return m_foldButton->property("state").toString() == QLatin1String("collapse");
}

void FoldablePanel::onExpand()
{
    m_content->show();
    setFoldState("collapse");
    emit finishExpand();
}

void FoldablePanel::on_btnExpandCollapse_clicked()
{
    if (isContentShown()) {
        // Comes before hide(), while the content still has its height: KvBasicFrame backs up the
        // splitter's shares on it.
        emit beforeCollapse();
        setFoldState("expand");
        m_content->hide();
        emit finishCollapse();
    } else {
        setFoldState("collapse");
        m_content->show();
        emit finishExpand();
    }
}

void FoldablePanel::setFoldState(const char *state)
{
    m_foldButton->setProperty("state", QString::fromLatin1(state));
    // Qt does not re-evaluate property selectors by itself when a dynamic property changes:
    // without this the old arrow could stay.
    RefreshStyle(m_foldButton);
}
