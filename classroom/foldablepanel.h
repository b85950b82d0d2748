#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// A panel of the live-class page's right-hand column: a title row whose
// button folds the panel's content away and back. The button's "state" is
// "collapse" while the content shows (it then offers to collapse it) and
// "expand" while it is folded.
class FoldablePanel : public QWidget
{
    Q_OBJECT

public:
    FoldablePanel(const QString &title, QWidget *parent = nullptr);

    bool isContentShown() const;
    QPushButton *foldButton() const { return m_foldButton; }

signals:
    void finishExpand();
    void beforeCollapse();
    void finishCollapse();
    void closeWindow();

public slots:
    void onExpand();
    void on_btnExpandCollapse_clicked();

protected:
    // The widget below the title row that folding hides.
    QWidget *content() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }

private:
    void setFoldState(const char *state);

    QWidget *m_titleBar;
    QPushButton *m_foldButton;
    QLabel *m_title;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
};
