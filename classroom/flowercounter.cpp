#include "flowercounter.h"

#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include <limits>

namespace {

const QString BusyName = QStringLiteral("Gift List Info");

// Added flowers would wrap the count round to a negative number past the
// largest it can hold: it stays at that largest number instead.
int saturated(qint64 count)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), count, std::numeric_limits<int>::max()));
}

} // namespace

FlowerCounter::FlowerCounter(QLabel *label, QWidget *dialogParent)
    : QObject(dialogParent)
    , m_label(label)
    , m_dialogParent(dialogParent)
{}

void FlowerCounter::load(int planId, int userId)
{
    m_count = 0;
    show();
    m_label->show();
    // Held while the request runs; a class entered while an earlier class's
    // request still runs asks for its own sum all the same.
    TzHttpFnc::LockIfUnlocked(BusyName);
    QPointer<FlowerCounter> self(this);
    TzHttpFnc::instance()->GetGiftListAsync(
        planId, userId, [self, planId](const QJsonObject &reply, const QString &errorText) {
            TzHttpFnc::Unlock(BusyName);
            // A reply that comes after the teacher left its class for another
            // would put the old class's sum (or its error box) over the class
            // now shown.
            if (!self || planId != TzGlobalValue::GetPlanId())
                return;
            if (!errorText.isEmpty()) {
                // The reply's box opens by itself: only a click answers it.
                KvMessageBox::showNotice(
                    self->m_dialogParent, QCoreApplication::translate("KvBasicFrame", "错误"),
                    QCoreApplication::translate("KvBasicFrame", "获取鲜花总数错误[%1]").arg(errorText));
                return;
            }
            self->m_count = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("giftSum")).toString().toInt();
            self->show();
        });
}

void FlowerCounter::add(const QList<QPair<QString, int>> &flowers)
{
    qint64 sum = m_count;
    for (const QPair<QString, int> &flower : flowers)
        sum += flower.second;
    m_count = saturated(sum);
    show();
}

void FlowerCounter::show()
{
    m_label->setText(QCoreApplication::translate(
                         "KvBasicFrame", "本节收到<img src=':/img/flower.png'/>：<font color='#fe8135'>%1</font>")
                         .arg(m_count));
}
