#include "classplan.h"

ClassPlan *ClassPlan::instance()
{
    static ClassPlan plan;
    return &plan;
}

void ClassPlan::setId(int id)
{
    m_left = false;
    if (id == m_id)
        return;
    m_id = id;
    emit changed(id);
}

void ClassPlan::leave()
{
    // The plan stays (a start left halfway still closes its class), but
    // the class hears nothing more. Taken for entered until the next class,
    // it heard what the teacher typed into the share bar's chat panel,
    // still open after the page had gone.
    m_left = true;
    emit left();
}
