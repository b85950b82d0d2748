#pragma once

#include <QCoreApplication>
#include <QPointer>

class NetWorkTips;
class QProgressBar;
class QWidget;

// The class network's quality on the bottom bar: the engine's quality (0 to
// 7) as a coloured level, and a strip above the bar while the network is
// poor or bad.
class NetworkQualityMeter
{
    Q_DECLARE_TR_FUNCTIONS(KvBasicFrame)

public:
    // The strip shows above `anchor`.
    NetworkQualityMeter(QProgressBar *level, NetWorkTips *tips, QWidget *anchor);

    void show(int quality);

private:
    QProgressBar *m_level;
    QPointer<NetWorkTips> m_tips;
    QWidget *m_anchor;
};
