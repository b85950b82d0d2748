#pragma once

#include <QWidget>

#include <memory>

class PageButtons;

// A bar of page buttons for a paged table: previous, five numbered pages
// and next. Every click asks for the page with requestandshowdata.
class CustomPortlets : public QWidget
{
    Q_OBJECT

public:
    explicit CustomPortlets(QWidget *parent = nullptr);
    ~CustomPortlets() override;

    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    int totalPage() const { return m_totalPage; }
    void setTotalPage(int totalPage) { m_totalPage = totalPage; }
    PageButtons *pageButtons() const { return m_buttons.get(); }
    void ShowPageButtons(int n);

signals:
    void clickpre();
    void clicknext();
    void requestandshowdata();

public slots:
    void EmitPushButtonIndex(int index);
    void FreshGroupButton();
    void ClickPushButtonPre();
    void ClickPushButtonNext();
    void ResetPageSwitchButtonIsvisiable();

private:
    int m_page = 1;
    int m_totalPage = 0;
    std::unique_ptr<PageButtons> m_buttons;
};
