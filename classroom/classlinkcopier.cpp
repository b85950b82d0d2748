/*
 * Asks the server for the current class's address, makes an https link of it and puts that on the
 * clipboard. copyLink takes a busy name and holds it until the reply comes; the reply then either
 * shows a failure over the window or passes through classLink to the clipboard, the tip and the
 * linkCopied signal.
 */
#include "classlinkcopier.h"

#include "core/kvmessagebox.h"
#include "core/tooltips.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QJsonObject>
#include <QToolButton>

namespace {

const QString BusyName = QStringLiteral("CopyLinkRequest");

} // namespace

ClassLinkCopier::ClassLinkCopier(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{}

QString ClassLinkCopier::classLink(const QString &base, int planId)
{
    QString link = QStringLiteral("%1%2").arg(base.trimmed(), QStringLiteral("/course.plan.play/%1").arg(planId));
    // An address that already holds "https" is left alone, since the replacement would turn it
    // into "httpss".
    if (!link.contains(QLatin1String("https")) && link.contains(QLatin1String("http")))
        link.replace(QLatin1String("http"), QLatin1String("https"));
    return link;
}

void ClassLinkCopier::copyLink(QToolButton *button)
{
    if (!TzHttpFnc::LockIfUnlocked(BusyName))
        return;
    // The copier or the button may be gone when the reply comes, so the callback holds guarded
    // pointers.
    QPointer<ClassLinkCopier> self(this);
    QPointer<QToolButton> sender(button);
    TzHttpFnc::instance()->GetCopyUrlAsync(
        TzGlobalValue::GetPlanId(), [self, sender](const QJsonObject &reply, const QString &error) {
            if (self) {
                if (!error.isEmpty()) {
                    // The reply's box opens by itself: only a click answers it.
                    KvMessageBox::showNotice(self->m_window, tr("error"),
                                             tr("copying starting_class link interface failed"));
                } else {
                    const QString base = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("url")).toString();
                    const QString link = classLink(base, TzGlobalValue::GetPlanId());
                    qDebug().noquote() << "[KvBasicFrame] copy url:" + link;
                    QApplication::clipboard()->setText(link, QClipboard::Clipboard);
                    if (sender)
                        copyLinkTips(sender);
                    emit self->linkCopied(link);
                }
            }
            // Outside the check of self, so the name is freed even when the copier is gone;
            // otherwise later clicks would do nothing.
            TzHttpFnc::Unlock(BusyName);
        });
}

void ClassLinkCopier::copyLinkTips(QToolButton *button)
{
    auto *tip = new ToolTips(button);
    tip->HideIcon();
    // A button without the property reads as false, so its tip goes 2 pixels below it.
    const QPoint place = button->property("aboveTip").toBool()
        ? button->mapToGlobal(QPoint(0, 0)) - QPoint(0, tip->height())
        : button->mapToGlobal(QPoint(0, button->height())) + QPoint(0, 2);
    tip->move(place);
    tip->showFor(1000);
}
