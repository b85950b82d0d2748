#include "classplan.h"

ClassPlan *ClassPlan::instance()
{
    static ClassPlan plan;
    return &plan;
}

void ClassPlan::setId(int id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit changed(id);
}
