#include "tooltips.h"
#include "ui_tooltips.h"

#include "kvopaqueshape.h"

#include <QTimer>

ToolTips::ToolTips(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ToolTips>())
{
    // A notice that never takes the keyboard from the window typed into.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(this);
    ui->setupUi(this);
    // 105 x 35 whatever the caller does: an adjustSize() would shrink it to its text.
    setFixedSize(105, 35);
}

ToolTips::~ToolTips() = default;

void ToolTips::SetText(const QString &text)
{
    ui->label_text->setText(text);
}

void ToolTips::HideIcon()
{
    ui->label_icon->hide();
}

void ToolTips::showFor(int ms)
{
    show();
    QTimer::singleShot(ms, this, &QWidget::close);
}
