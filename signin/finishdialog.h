#pragma once

#include "versionchannels.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FinishDialog;
}

// Tells the teacher after an upgrade what the installed version brings: the
// release notes the server gives for the signed-in account. The notes are
// loaded while the dialog is built; when they cannot be had, the form's own
// notes stay.
class FinishDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FinishDialog(QWidget *parent = nullptr);
    ~FinishDialog() override;

    QString description() const { return m_description; }

signals:
    // The teacher asks for the full version page.
    void ShowVersionInfo();

private slots:
    void on_pushButton_detail_clicked();

private:
    void loadNotes();

    std::unique_ptr<Ui::FinishDialog> ui;
    VersionChannels m_channels;
    QString m_description;
};
