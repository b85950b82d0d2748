/*
 * Puts the course list and the detail page on one stack and switches between them. Each reply of
 * the list brings new cards, which BoundSlots() connects; a card's signal then shows the detail
 * page for it, and the detail page's back signal returns to the list.
 */
#include "livingcourseandteachersectionpages.h"

#include "coursepan.h"
#include "livingcourselistwidget.h"
#include "teachersectionandsection.h"

#include <QStackedWidget>
#include <QVBoxLayout>

LivingCourseAndTeacherSectionPages::LivingCourseAndTeacherSectionPages(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_list(new LivingCourseListWidget(m_stack))
    , m_detail(new TeacherSectionAndSection(m_stack))
{
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_detail);

    // The list makes new cards with every reply.
    connect(m_list, &LivingCourseListWidget::emitreceivedata, this, &LivingCourseAndTeacherSectionPages::BoundSlots);
    connect(this, &LivingCourseAndTeacherSectionPages::resetcoursepan, m_detail,
            &TeacherSectionAndSection::ResetCoursePan);
    connect(m_detail, &TeacherSectionAndSection::emitclickbackcourselist, this,
            &LivingCourseAndTeacherSectionPages::ClickBackCourseList);
    // Asked for last, when the slot that binds the reply's cards is connected.
    m_list->RequestCourseList();
}

void LivingCourseAndTeacherSectionPages::BoundSlots()
{
    for (CoursePan *card : m_list->cards()) {
        // A card still in the list at a second call is not connected twice.
        connect(card, &CoursePan::mousedoubleclick, this, &LivingCourseAndTeacherSectionPages::RecieveChangedPageSignal,
                Qt::UniqueConnection);
    }
}

void LivingCourseAndTeacherSectionPages::RecieveChangedPageSignal(int)
{
    m_stack->setCurrentWidget(m_detail);
    // sender() names the card; the index is not used. SetCourse() comes before the signal, so that
    // ResetCoursePan() runs with the new course set.
    if (auto *card = qobject_cast<CoursePan *>(sender())) {
        m_detail->SetCourse(card);
        emit resetcoursepan();
    }
}

void LivingCourseAndTeacherSectionPages::ClickBackCourseList()
{
    m_stack->setCurrentWidget(m_list);
}
