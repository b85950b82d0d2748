/*
 * Passes the web page's calls on to the window unchanged and returns its results, so that the page
 * reaches these slots and not the window itself. The bridge is a child of the window and does not
 * outlive it, which is why the pointer is used without a test; it must not be created with null.
 */
#include "quicktestpagebridge.h"

#include "quicktest.h"

QuickTestPageBridge::QuickTestPageBridge(QuickTest *window)
    : QObject(window)
    , m_window(window)
{}

void QuickTestPageBridge::cmdLinkClicked(const QString &url)
{
    m_window->cmdLinkClicked(url);
}
void QuickTestPageBridge::collpaseSheet()
{
    m_window->collpaseSheet();
}
// Unlike the getters below it has an effect: the window starts a correction at the server.
int QuickTestPageBridge::getQuestionId(int userid, int status)
{
    return m_window->getQuestionId(userid, status);
}
QString QuickTestPageBridge::getParameter() const
{
    return m_window->getParameter();
}
QString QuickTestPageBridge::getCandidateParam() const
{
    return m_window->getCandidateParam();
}
QString QuickTestPageBridge::getGroupInfoParam() const
{
    return m_window->getGroupInfoParam();
}
QString QuickTestPageBridge::getGroupCandidateParam() const
{
    return m_window->getGroupCandidateParam();
}
QString QuickTestPageBridge::getRankInfoParam() const
{
    return m_window->getRankInfoParam();
}
QString QuickTestPageBridge::getUpdateParam() const
{
    return m_window->getUpdateParam();
}
QString QuickTestPageBridge::getUpdateGroupParam() const
{
    return m_window->getUpdateGroupParam();
}
QString QuickTestPageBridge::getUpdateStatusParam() const
{
    return m_window->getUpdateStatusParam();
}
QString QuickTestPageBridge::getUpdateSelectBarParam() const
{
    return m_window->getUpdateSelectBarParam();
}
