/*
 * Converts the two panels' shares into pixel heights for the splitter, and converts heights back
 * into shares when the handle is dragged. A share is a number of sixteenths, and a negative one
 * means folded. calcChildrenHeight() is the one place that sets the splitter's sizes, working from
 * the height that initDefault() measured, so initDefault() has to run first. A panel's percent
 * must be backed up before it folds, because unfolding computes its share from that percent.
 */
#include "rightcolumnsplitter.h"

#include <QBoxLayout>
#include <QDebug>
#include <QSplitter>
#include <QSplitterHandle>

#include <algorithm>

namespace {

// The splitter's handle takes this much of its height.
constexpr int SplitterHandle = 2;
constexpr double Folded = -1.0;
constexpr double SixteenthsAll = 16.0;

bool isFolded(double factor)
{
    return factor < 0;
}

} // namespace

RightColumnSplitter::RightColumnSplitter(QSplitter *splitter, QBoxLayout *column)
    : m_splitter(splitter)
    , m_column(column)
{}

int RightColumnSplitter::usableHeight() const
{
    return std::max(0, m_splitter->height() - SplitterHandle);
}

void RightColumnSplitter::initDefault()
{
    qDebug().nospace() << "[KvBasicFrame] initDefaultSplitter splitter:" << ' ' << m_splitter->geometry()
                       << " sizes:" << ' ' << m_splitter->sizes();
    m_splitterHeight = usableHeight();
    m_studentStretchFactor = 8.0;
    m_chatStretchFactor = 8.0;
    calcChildrenHeight();
    m_column->setStretch(0, 1);
    m_column->setStretch(1, 0);
    // The backups read the sizes back from the splitter, so they must follow calcChildrenHeight().
    backupChatPercent();
    backupStudentPercent();
    m_collapsedHeight = 25;
    m_splitter->handle(1)->setEnabled(true);
}

void RightColumnSplitter::calcChildrenHeight()
{
    qDebug().nospace() << "[KvBasicFrame] calcSplitterChildrenHeight mStudentStretchFacer:" << ' '
                       << m_studentStretchFactor << " mChatStretchFacer:" << ' ' << m_chatStretchFactor;
    const int total = m_splitterHeight;
    // 0.0625 is one sixteenth: a factor of 4 in a height of 600 gives the student panel 150, and
    // the chat gets the remaining 450.
    int student = isFolded(m_studentStretchFactor) ? m_collapsedHeight : int(m_studentStretchFactor * 0.0625 * total);
    int chat = total - student;
    // With a height of 600, a folded chat leaves the student panel 575. With both folded, each
    // gets 25.
    if (isFolded(m_chatStretchFactor)) {
        chat = m_collapsedHeight;
        if (!isFolded(m_studentStretchFactor))
            student = total - m_collapsedHeight;
    }
    // Percents backed up at different moments can add up to more than the whole, such as 0.7 and
    // 0.5. Both panels then return to half each, whatever was computed above.
    if (m_studentPercent + m_chatPercent > 1.0) {
        m_studentPercent = m_chatPercent = 0.5;
        m_studentStretchFactor = m_chatStretchFactor = 8.0;
        student = chat = total / 2;
    }
    const QList<int> sizes{std::max(0, student), std::max(0, chat)};
    m_splitter->setSizes(sizes);
    qDebug() << "[KvBasicFrame] calcSplitterChildrenHeight list:" << sizes;
}

void RightColumnSplitter::backupStudentPercent()
{
    const int usable = usableHeight();
    m_studentHeight = m_splitter->sizes().value(0);
    m_studentPercent = usable > 0 ? double(m_studentHeight) / usable : 0;
}

void RightColumnSplitter::backupChatPercent()
{
    const int usable = usableHeight();
    m_chatHeight = m_splitter->sizes().value(1);
    m_chatPercent = usable > 0 ? double(m_chatHeight) / usable : 0;
}

void RightColumnSplitter::splitterMoved()
{
    const QList<int> sizes = m_splitter->sizes();
    m_studentHeight = sizes.value(0);
    m_chatHeight = sizes.value(1);
    const int usable = usableHeight();
    m_studentPercent = usable > 0 ? double(m_studentHeight) / usable : 0;
    // Taken as the remainder, so the two percents add up to 1. A student panel of 450 in a usable
    // height of 600 gives 0.75 and 0.25, which become factors 12 and 4.
    m_chatPercent = 1 - m_studentPercent;
    m_studentStretchFactor = m_studentPercent * SixteenthsAll;
    m_chatStretchFactor = SixteenthsAll - m_studentStretchFactor;
}

// `own` and `other` refer to the two factor members, so one body serves both panels. They must be
// set before calcChildrenHeight() reads them.
void RightColumnSplitter::panelFolded(double &own, double &other, bool otherShown)
{
    own = Folded;
    other = otherShown ? SixteenthsAll : Folded;
    // With both panels folded the spacer below them takes the height.
    m_column->setStretch(0, otherShown ? 1 : 0);
    m_column->setStretch(1, otherShown ? 0 : 1);
    calcChildrenHeight();
    m_splitter->handle(1)->setEnabled(false);
}

void RightColumnSplitter::panelUnfolded(double &own, double &other, double ownPercent, bool otherShown)
{
    if (otherShown) {
        // Back to the share it had before it was folded.
        own = ownPercent * SixteenthsAll;
        other = SixteenthsAll - own;
        m_splitter->handle(1)->setEnabled(true);
    } else {
        own = SixteenthsAll;
        other = Folded;
    }
    m_column->setStretch(0, 1);
    m_column->setStretch(1, 0);
    calcChildrenHeight();
}
