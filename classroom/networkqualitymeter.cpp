/*
 * Turns the engine's quality number into a level, a style state and a tip strip by one table
 * lookup.
 */
#include "networkqualitymeter.h"

#include "networktips.h"

#include "service/tzglobalvalue.h"

#include <QProgressBar>
#include <QVariant>

#include <iterator>

NetworkQualityMeter::NetworkQualityMeter(QProgressBar *level, NetWorkTips *tips, QWidget *anchor)
    : m_level(level)
    , m_tips(tips)
    , m_anchor(anchor)
{}

void NetworkQualityMeter::show(int quality)
{
    struct Level
    {
        const char *state;
        int value;
        const char *tip;
    };
    // Indexed by quality, so the order of the rows counts: 3 gives poor, level 6 and a tip, while
    // 1 gives good, level 10 and, having no tip, hides the strip.
    static const Level levels[] = {
        {"bad", 1, QT_TR_NOOP("net is bad...")},
        {"good", 10, nullptr},
        {"good", 8, nullptr},
        {"poor", 6, QT_TR_NOOP("net is poor...")},
        {"poor", 4, QT_TR_NOOP("net is poor...")},
        {"bad", 2, QT_TR_NOOP("net is bad...")},
        {"bad", 1, QT_TR_NOOP("net is bad...")},
        {"bad", 1, QT_TR_NOOP("net is bad...")},
    };
    // A number outside 0 to 7 leaves the last level and strip standing.
    if (quality >= 0 && quality < int(std::size(levels))) {
        const Level &level = levels[quality];
        m_level->setProperty("state", QString::fromLatin1(level.state));
        m_level->setValue(level.value);
        if (m_tips && level.tip)
            m_tips->showTip(tr(level.tip), m_anchor);
        else if (m_tips)
            m_tips->hide();
    }
    RefreshStyle(m_level);
}
