#pragma once

#include "core/kvdialog.h"

#include "versioninfo.h"

#include <memory>

namespace Ui {
class UpgradePromptDialog;
}

// The notice about the installed build: the current, minimum and latest
// version, numbered download links and the release notes. "Igonre" goes on
// with the installed build and is offered only when it is not below the
// minimum; otherwise the dialog can only be closed.
class UpgradePromptDialog : public KvDialog
{
    Q_OBJECT

public:
    explicit UpgradePromptDialog(VersionInfo info, QWidget *parent = nullptr);
    ~UpgradePromptDialog() override;

private slots:
    void on_pushButton_OK_clicked();

private:
    std::unique_ptr<Ui::UpgradePromptDialog> ui;
    VersionInfo m_info;
};
