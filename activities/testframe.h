#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

namespace Ui {
class TestFrame;
}
class QPushButton;
class TestPage;

// A frame that pages between test pages, each reached through its button,
// with collapse and zoom buttons; it sits along the bottom of its parent.
class TestFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TestFrame(QWidget *parent = nullptr);
    ~TestFrame() override;

    // Adds the page, reached through `button`.
    void addPage(QPushButton *button, TestPage *page);
    TestPage *currentPage() const;
    double zoomFactor() const { return m_factor; }

signals:
    void collpaseRequest();

public slots:
    void PageSelect();
    void on_pushButton_collpase_clicked();
    void on_pushButton_zoom_in_clicked();
    void on_pushButton_zoom_out_clicked();
    void AdjustGeometry();
    void adjustPageFactor();

private:
    std::unique_ptr<Ui::TestFrame> ui;
    QMap<QPushButton *, TestPage *> m_pages;
    double m_factor = 1.0;
    double m_step = 0.1;
    double m_minimum = 0.5;
    double m_maximum = 2.0;
};
