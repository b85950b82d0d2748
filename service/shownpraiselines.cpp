/*
 * Keeps noted praises in sending order, so an echo settles the oldest of its student.
 * connectionLost must run before openingAnswered: it marks the entries the latter drops, while
 * praises sent since stay.
 */
#include "shownpraiselines.h"

#include <algorithm>

void ShownPraiseLines::note(int uid)
{
    m_waiting.append({uid, false});
}

bool ShownPraiseLines::takeEcho(int uid)
{
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [uid](const Praise &p) { return p.uid == uid; });
    if (it == m_waiting.end())
        return false;
    m_waiting.erase(it);
    return true;
}

void ShownPraiseLines::connectionLost()
{
    for (Praise &praise : m_waiting)
        praise.onLostConnection = true;
}

void ShownPraiseLines::openingAnswered()
{
    m_waiting.erase(
        std::remove_if(m_waiting.begin(), m_waiting.end(), [](const Praise &p) { return p.onLostConnection; }),
        m_waiting.end());
}
