/*
 * Loads the tools page from local port 7777 once, on construction, and reloads it at each
 * reopening.
 */
#include "kvwebinspector.h"

#include "ui_kvwebinspector.h"

#include <QStackedLayout>
#include <QUrl>
#include <QWebEngineView>

KvWebInspector::KvWebInspector(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::KvWebInspector>())
{
    ui->setupUi(this);
    // Closing only hides the dialog, so reopen() still finds its view.
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::hide);
    m_view = new QWebEngineView(this);
    auto *layout = new QStackedLayout(ui->frame);
    layout->addWidget(m_view);
    m_view->load(QUrl(QStringLiteral("http://127.0.0.1:7777")));
    show();
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it.
KvWebInspector::~KvWebInspector() = default;

void KvWebInspector::reopen()
{
    m_view->reload();
    show();
    raise();
}
