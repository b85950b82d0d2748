/*
 * Keeps a sliding window of five page numbers on a fixed set of buttons. A refresh shows the
 * buttons, renumbers them from the computed first number, checks the current page's button and
 * sets the arrows last. The widgets and the group belong to the parent, so this object deletes
 * none of them and must not be used after the parent is gone.
 */
#include "pagebuttons.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const char *const kStyle = "QPushButton { min-width: 34px; min-height: 30px; padding: 0 8px; border: 1px solid #dddddd;"
                           " border-radius: 4px; background: #ffffff; color: #666666; font-size: 13px; }"
                           "QPushButton:hover { border-color: #fe8135; color: #fe8135; }"
                           "QPushButton:checked { background: #fe8135; border-color: #fe8135; color: #ffffff; }";

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QLatin1String(kStyle));
    return button;
}

} // namespace

PageButtons::PageButtons(QWidget *parent, QHBoxLayout *layout)
    : m_previous(makeButton(parent, QStringLiteral("pushButtonPre"),
                            QCoreApplication::translate("PageButtons", "Previous page")))
    , m_next(
          makeButton(parent, QStringLiteral("pushButtonNext"), QCoreApplication::translate("PageButtons", "Next page")))
    , m_group(new QButtonGroup(parent))
{
    m_group->setExclusive(true);
    layout->addStretch(1);
    layout->addWidget(m_previous);
    for (int i = 0; i < Count; ++i) {
        QPushButton *button = makeButton(parent, QStringLiteral("pushButtonPage%1").arg(i + 1), QString::number(i + 1));
        button->setCheckable(true);
        // The id equals the index, which is what lets button() look a button up by its place.
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addWidget(m_next);
    layout->addStretch(1);
}

QAbstractButton *PageButtons::button(int index) const
{
    return m_group->button(index);
}

int PageButtons::numberAt(int index) const
{
    QAbstractButton *shown = button(index);
    // An index outside 0 to 4 finds no button and gives 0.
    return shown ? shown->text().toInt() : 0;
}

// Keeps the page in the middle where it can and stops the window at both ends. Of 10 pages, page 2
// starts at 1, page 5 at 3, and pages 9 and 10 at 6. With five pages or fewer it starts at 1.
int PageButtons::firstNumber(int page, int totalPage)
{
    if (totalPage <= Count || page < 3)
        return 1;
    if (totalPage - page < 2)
        return totalPage - Count + 1;
    return page - 2;
}

void PageButtons::fresh(int page, int totalPage)
{
    // setChecked below would otherwise make the group emit its toggle signals, as if the user had
    // chosen a page.
    const QSignalBlocker blocker(m_group);
    showPageButtons(-1);
    if (totalPage < 2) {
        showPageButtons(-2);
        m_previous->hide();
        m_next->hide();
        return;
    }
    const int first = firstNumber(page, totalPage);
    for (int i = 0; i < Count; ++i) {
        button(i)->setText(QString::number(first + i));
        // With 3 pages the numbers 4 and 5 are past the end, so the last two buttons are hidden.
        button(i)->setVisible(first + i <= totalPage);
    }
    // An exclusive group keeps one button checked; a page off the window
    // (none should be) leaves the old check.
    for (int i = 0; i < Count; ++i) {
        if (numberAt(i) == page)
            button(i)->setChecked(true);
    }
    updateArrows(page, totalPage);
}

// Both arrows are shown first, so one hidden on an earlier page comes back.
void PageButtons::updateArrows(int page, int totalPage)
{
    m_previous->show();
    m_next->show();
    if (page >= totalPage)
        m_next->hide();
    if (page <= 1)
        m_previous->hide();
}

// Also shows both arrows, so fresh() hides or updates them only after this call. For example, 2
// leaves the first three buttons visible.
void PageButtons::showPageButtons(int n)
{
    m_previous->show();
    m_next->show();
    for (int i = 0; i < Count; ++i)
        button(i)->setVisible(n == -1 || (n >= 0 && i <= n));
}
