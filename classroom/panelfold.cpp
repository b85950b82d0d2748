/*
 * Folds a panel's content behind a button whose state property is the only record of the fold; it
 * names what the next toggle does, so collapse means the content is shown.
 */
#include "panelfold.h"

#include "service/tzglobalvalue.h"

#include <QPushButton>
#include <QVariant>

PanelFold::PanelFold(QPushButton *button, QWidget *content, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_content(content)
{
    m_button->setProperty("state", QStringLiteral("collapse"));
    RefreshStyle(m_button);
}

bool PanelFold::isContentShown() const
{
    return m_button->property("state").toString() == QLatin1String("collapse");
}

void PanelFold::toggle()
{
    if (!isContentShown()) {
        expand();
        return;
    }
    // Sent before the content is hidden; finishCollapse follows once it is.
    emit beforeCollapse();
    m_button->setProperty("state", QStringLiteral("expand"));
    m_content->hide();
    emit finishCollapse();
    RefreshStyle(m_button);
}

void PanelFold::expand()
{
    m_button->setProperty("state", QStringLiteral("collapse"));
    m_content->show();
    emit finishExpand();
    RefreshStyle(m_button);
}
