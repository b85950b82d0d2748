#include "upgradepromptdialog.h"
#include "ui_upgradepromptdialog.h"

#include "core/kvconfig.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString tripleText(bool (VersionInfo::*read)(int &, int &, int &) const, const VersionInfo &info)
{
    int major = 0, minor = 0, patch = 0;
    (info.*read)(major, minor, patch);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

// The address as it may stand inside a single-quoted attribute.
QString linkTarget(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("%27"));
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

    QStringList links;
    int number = 1;
    for (const QUrl &url : m_info.downloadUrls()) {
        links.append(
            QStringLiteral("<a href='%1'>%2%3</a>").arg(linkTarget(url), tr("Download", "link")).arg(number++));
    }
    const QString linkText = links.join(QStringLiteral("<br/>"));
    qDebug().noquote() << linkText;
    ui->label_links->setText(linkText);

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
