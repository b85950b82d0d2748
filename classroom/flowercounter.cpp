#include "flowercounter.h"

#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include <limits>

namespace {

// The count stays at the largest number it can hold rather than wrapping
// round to a negative one.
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
    QPointer<FlowerCounter> self(this);
    TzHttpFnc::instance()->GetGiftListAsync(
        planId, userId, [self, planId](const QJsonObject &reply, const QString &errorText) {
            // A reply for a class the teacher has left since counts for nothing.
            if (!self || planId != TzGlobalValue::GetPlanId())
                return;
            if (!errorText.isEmpty()) {
                KvMessageBox::showMessage(self->m_dialogParent, QStringLiteral("错误"),
                                          QStringLiteral("获取鲜花总数错误[%1]").arg(errorText), QMessageBox::Ok);
                return;
            }
            const QJsonValue sum = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("giftSum"));
            // A sum beyond the count's range is shown as its largest value, not as none.
            bool isNumber = false;
            const qint64 count = sum.toVariant().toString().toLongLong(&isNumber);
            self->m_count = isNumber ? saturated(count) : 0;
            self->show();
        });
}

void FlowerCounter::add(const QList<QPair<QString, int>> &flowers)
{
    for (const QPair<QString, int> &flower : flowers)
        m_count = saturated(qint64(m_count) + flower.second);
    show();
}

void FlowerCounter::show()
{
    m_label->setText(
        QStringLiteral("本节收到<img src=':/img/flower.png'/>：<font color='#fe8135'>%1</font>").arg(m_count));
}
