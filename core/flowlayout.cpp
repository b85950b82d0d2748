/*
 * Arranges items from left to right and starts a new row when the next one does not fit, so the
 * height depends on the width. heightForWidth() and setGeometry() share doLayout(), the first as a
 * dry run and the second to place the items, which keeps the announced height and the real
 * placement in agreement. The layout owns its items until takeAt() hands them out.
 */
#include "flowlayout.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void FlowLayout::setSpacing(int spacing)
{
    m_hSpace = spacing;
    m_vSpace = spacing;
    // Keeps spacing() in step with the two fields; a layout nested in this one reads it through
    // smartSpacing().
    QLayout::setSpacing(spacing);
}

int FlowLayout::horizontalSpacing() const
{
    // A negative value means not set, and the style or the parent layout decides.
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size(0, 0);
    // The widest and the tallest item may be different ones: 80 x 20 and 50 x 30 give 80 x 30, and
    // margins of 9 make that 98 x 48.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect effective = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = effective.x();
    int y = effective.y();
    // Zero also marks a row that has nothing in it yet, which the wrap test below relies on.
    int lineHeight = 0;

    const int hSpace = horizontalSpacing();
    const int vSpace = verticalSpacing();
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        const int spaceX = itemSpacing(item, hSpace, Qt::Horizontal);
        const int spaceY = itemSpacing(item, vSpace, Qt::Vertical);
        // Includes the gap after the item, which the wrap test takes off again. With x from 0 to
        // 199, items 90 wide and a gap of 10, the second ends at 190 and stays, while the third
        // would end at 290 and wraps.
        int nextX = x + hint.width() + spaceX;
        // The first item of a row never wraps, however wide it is.
        if (nextX - spaceX > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // Taking off rect.y() turns a position into a height. The top margin is already in y: one row
    // 20 high with margins of 9 gives 9 + 20 + 9 = 38.
    return y + lineHeight - rect.y() + margins.bottom();
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    // A layout's parent is a widget when it is installed on one, another layout when nested, and
    // null before either. The -1 returned without a parent makes itemSpacing() ask a style for
    // each item.
    QObject *owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    if (const auto *layout = qobject_cast<QLayout *>(owner))
        return layout->spacing();
    return -1;
}

int FlowLayout::itemSpacing(QLayoutItem *item, int spacing, Qt::Orientation orientation) const
{
    if (spacing != -1)
        return spacing;
    // Spacers have no widget to ask; the style of the layout's widget answers for them.
    const QWidget *widget = item->widget() ? item->widget() : parentWidget();
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Both neighbours are passed as push buttons, so the gap does not vary with the real control
    // types.
    return style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}
