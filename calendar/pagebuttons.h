#pragma once

#include <QList>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The row of a paged table: a previous arrow, five numbered page buttons
// and a next arrow. The five buttons show a window of page numbers around
// the current page; the current page's button is checked, and an arrow that
// leads nowhere is hidden. Shared by the course list and the student table.
class PageButtons
{
public:
    static constexpr int Count = 5;

    // Builds the buttons as children of `parent`, laid out in `layout`.
    PageButtons(QWidget *parent, QHBoxLayout *layout);

    QPushButton *previous() const { return m_previous; }
    QPushButton *next() const { return m_next; }
    QButtonGroup *group() const { return m_group; }
    QAbstractButton *button(int index) const;
    // The number written on the button, 0 for none.
    int numberAt(int index) const;

    // Renumbers and checks the buttons for `page` of `totalPage` and sets the arrows.
    void fresh(int page, int totalPage);
    // Previous hidden on page 1, next hidden on the last page.
    void updateArrows(int page, int totalPage);
    // -1 shows all five, 0 to 4 hides the buttons after that one, -2 hides all five.
    void showPageButtons(int n);

    // The number on the first button: windows of five around the page.
    static int firstNumber(int page, int totalPage);

private:
    QPushButton *m_previous;
    QPushButton *m_next;
    QButtonGroup *m_group;
};
