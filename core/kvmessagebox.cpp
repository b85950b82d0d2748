#include "kvmessagebox.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KvMessageBox::KvMessageBox(QWidget *parent)
    : KvDialog(parent)
    , m_titleLabel(titleLabel())
    , m_messageLabel(new QLabel(container()))
    , m_buttonRow(new QHBoxLayout)
{
    m_messageLabel->setAlignment(Qt::AlignCenter);
    // Plain text: the callers pass the server's error texts ("errMsg") on.
    // Taken for rich text, markup in one would change the box, and a link in
    // it would open whatever it names, a file of the user's disk or another
    // program, with one click.
    m_messageLabel->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(container());
    layout->setContentsMargins(5, 20, 5, 2);
    layout->addWidget(m_messageLabel);
    m_buttonRow->setContentsMargins(5, 5, 5, 10);
    layout->addLayout(m_buttonRow);
}

namespace {

// A message wider than this wraps.
constexpr int MaxTextWidth = 520;

// Word wrapping only breaks at blanks: a long address or path would run out
// of the box. A word wider than a line gets break opportunities (zero-width
// spaces) after its separators, or anywhere when it has none.
QString withBreakOpportunities(const QString &text, const QFontMetrics &metrics, int width)
{
    static const QString separators = QStringLiteral("/\\?&=-_.,:;");
    QString result;
    QString word;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(word) <= width) {
            result += word;
        } else {
            QString piece;
            for (const QChar c : qAsConst(word)) {
                if (metrics.horizontalAdvance(piece + c) > width) {
                    result += piece + QChar(0x200B);
                    piece.clear();
                }
                piece += c;
                if (separators.contains(c) && metrics.horizontalAdvance(piece) > width / 3) {
                    result += piece + QChar(0x200B);
                    piece.clear();
                }
            }
            result += piece;
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            result += c;
        } else {
            word += c;
        }
    }
    flush();
    return result;
}

} // namespace

void KvMessageBox::setTexts(const QString &title, const QString &text)
{
    m_titleLabel->setText(title);
    m_messageLabel->setText(text);
    m_messageLabel->ensurePolished();
    if (m_messageLabel->sizeHint().width() <= MaxTextWidth)
        return;
    // On one line, a long message (a server's error text, a failed download
    // with its address) made the box wider than the screen, and the rest of
    // it was cut off: it wraps at MaxTextWidth, also inside a long word.
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setText(withBreakOpportunities(text, m_messageLabel->fontMetrics(), MaxTextWidth));
    m_messageLabel->setFixedWidth(MaxTextWidth);
    m_messageLabel->setMinimumHeight(m_messageLabel->heightForWidth(MaxTextWidth));
}

void KvMessageBox::addButtons(QMessageBox::StandardButtons buttons, const QString &okText)
{
    if (buttons & QMessageBox::Ok) {
        QPushButton *ok = createOkButton();
        if (!okText.isNull())
            ok->setText(okText);
        m_buttonRow->addStretch();
        m_buttonRow->addWidget(ok);
    }
    if (buttons & QMessageBox::Cancel) {
        m_buttonRow->addStretch();
        m_buttonRow->addWidget(createCancelButton());
        m_buttonRow->addStretch();
    }
}

int KvMessageBox::run()
{
    return exec() == QDialog::Accepted ? QMessageBox::Ok : QMessageBox::Cancel;
}

int KvMessageBox::showMessage(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton)
{
    return runMessage(parent, title, text, buttons, false);
}

int KvMessageBox::showNotice(QWidget *parent, const QString &title, const QString &text,
                             QMessageBox::StandardButtons buttons)
{
    return runMessage(parent, title, text, buttons, true);
}

int KvMessageBox::runMessage(QWidget *parent, const QString &title, const QString &text,
                             QMessageBox::StandardButtons buttons, bool byItself)
{
    qWarning().noquote() << title << "message:" << text;
    KvMessageBox box(parent);
    box.setTexts(title, text);
    box.addButtons(buttons);
    // The Enter of a line typed into the chat as the box opened pressed its
    // focused OK: the box went unread and the line was not sent.
    if (byItself)
        box.answerByClickOnly();
    box.activateWindow();
    box.raise();
    return box.run();
}

int KvMessageBox::showMessageBox(QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessage(parent, title, text, buttons, defaultButton);
}

int KvMessageBox::execMessage(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons)
{
    return execMessageOkText(parent, title, text, QString(), buttons);
}

int KvMessageBox::execMessageOkText(QWidget *parent, const QString &title, const QString &text, const QString &okText,
                                    QMessageBox::StandardButtons buttons)
{
    KvMessageBox box(parent);
    box.setTexts(title, text);
    box.addButtons(buttons, okText);
    return box.run();
}

int KvMessageBox::confirmMessage(QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons)
{
    return execMessage(parent, title, text, buttons);
}
