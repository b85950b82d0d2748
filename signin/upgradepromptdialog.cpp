#include "upgradepromptdialog.h"
#include "ui_upgradepromptdialog.h"

#include "core/kvconfig.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace {

QString tripleText(bool (VersionInfo::*read)(int &, int &, int &) const, const VersionInfo &info)
{
    int major = 0, minor = 0, patch = 0;
    (info.*read)(major, minor, patch);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString linksText(const QList<QUrl> &urls, const std::function<QString(const QUrl &)> &target)
{
    QStringList links;
    int number = 1;
    for (const QUrl &url : urls) {
        links.append(QStringLiteral("<a href='%1'>%2%3</a>")
                         .arg(target(url), UpgradePromptDialog::tr("Download", "link"))
                         .arg(number++));
    }
    return links.join(QStringLiteral("<br/>"));
}

} // namespace

UpgradePromptDialog::UpgradePromptDialog(VersionInfo info, QWidget *parent)
    : KvDialog(parent)
    , ui(std::make_unique<Ui::UpgradePromptDialog>())
    , m_info(std::move(info))
{
    // The frame stays the shared dialog's; the form fills its container.
    auto *form = new QWidget(container());
    ui->setupUi(form);
    auto *layout = new QVBoxLayout(container());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    titleLabel()->setText(form->windowTitle());
    resize(393, 349 + 30);
    KvConfig::loadQss(form, QStringLiteral(":/qss/UpgradePromptDialog.qss"));
    QMetaObject::connectSlotsByName(this);

    ui->label_current_version->setText(tripleText(&VersionInfo::currentVersion, m_info));
    ui->label_min_version->setText(tripleText(&VersionInfo::minVersion, m_info));
    ui->label_latease_version->setText(tripleText(&VersionInfo::latestVersion, m_info));

    const QList<QUrl> urls = m_info.downloadUrls();
    qDebug().noquote() << linksText(urls, [](const QUrl &url) { return url.toString(); });
    // Put into the attribute as it stands, an address with "'" would end it
    // early, the rest read as markup, and one with "&lt;" or "&amp;" would
    // be read as holding a character: the link would open another address
    // than the server sent.
    ui->label_links->setText(linksText(urls, [](const QUrl &url) {
        return url.toString(QUrl::FullyEncoded).toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("%27"));
    }));

    ui->textBrowser_info->setText(m_info.description());

    int major = 0, minor = 0, patch = 0;
    m_info.currentVersion(major, minor, patch);
    ui->pushButton_OK->setEnabled(!m_info.isBelowMinimum(major, minor, patch));
}

UpgradePromptDialog::~UpgradePromptDialog() = default;

void UpgradePromptDialog::on_pushButton_OK_clicked()
{
    accept();
}
