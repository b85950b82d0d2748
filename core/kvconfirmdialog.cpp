/*
 * Builds a question on the KvDialog frame in two forms, which the close handling tells apart by
 * whether m_movie is set. Both constructors let addContent create the container's layout, then
 * append a row of base-class buttons to it. They call answerByClickOnly after that, because it
 * reaches just the buttons that already exist. Clicks end in accept or reject, while key presses
 * and close requests pass through the two event handlers.
 */
#include "kvconfirmdialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

KvConfirmDialog::KvConfirmDialog(const QString &title, const QString &text, QWidget *parent)
    : KvDialog(parent)
{
    QVBoxLayout *layout = addContent(title, text);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 12);
    row->addStretch();
    row->addWidget(createOkButton());
    row->addStretch();
    row->addWidget(createCancelButton());
    row->addStretch();
    layout->addLayout(row);
    answerByClickOnly();
}

KvConfirmDialog::KvConfirmDialog(const QString &title, const QString &text, QWidget *parent, bool passKeys)
    : KvDialog(parent)
    , m_passKeys(passKeys)
    , m_movie(new QMovie(QStringLiteral(":/img/loading.gif"), QByteArray(), this))
{
    QVBoxLayout *layout = addContent(title, text);

    auto *animation = new QLabel(container());
    animation->setObjectName(QStringLiteral("label_loading"));
    animation->setAlignment(Qt::AlignCenter);
    animation->setFixedSize(48, 48);
    animation->setAttribute(Qt::WA_TranslucentBackground);
    animation->setAutoFillBackground(false);
    animation->setMovie(m_movie);
    // Index 0 puts the animation above the text that addContent has already placed. The label does
    // not own the movie; the dialog does, as its parent.
    layout->insertWidget(0, animation, 0, Qt::AlignHCenter);

    QPushButton *back = createOkButton();
    back->setText(tr("back to login"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 12);
    row->addStretch();
    row->addWidget(back);
    row->addStretch();
    layout->addLayout(row);

    hideCloseButton();
    answerByClickOnly();
    m_movie->start();
}

// Call it once per dialog, since it installs the container's one layout.
QVBoxLayout *KvConfirmDialog::addContent(const QString &title, const QString &text)
{
    titleLabel()->setText(title);
    auto *content = new QLabel(text, container());
    content->setObjectName(QStringLiteral("content_label"));
    content->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(container());
    layout->addWidget(content);
    return layout;
}

void KvConfirmDialog::keyPressEvent(QKeyEvent *event)
{
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    // The modifiers must be exactly Alt. In the plain form m_passKeys stays false, so every key
    // stops here, and accepting it keeps it from the parent.
    if (event->key() == Qt::Key_Escape || altF4 || !m_passKeys) {
        event->accept();
        return;
    }
    // Past the dialog's own handling, so no default button or Escape: the
    // key travels on to the parent.
    QWidget::keyPressEvent(event);
}

void KvConfirmDialog::closeEvent(QCloseEvent *event)
{
    // The loading form has no close button and no key closes it: a window
    // manager's close (its Alt+F4 among them) leaves it as well. Its button
    // or the program ends it.
    if (m_movie && event->spontaneous()) {
        // A close() from the program is not spontaneous and so still gets through to the base
        // class.
        event->ignore();
        return;
    }
    KvDialog::closeEvent(event);
}
