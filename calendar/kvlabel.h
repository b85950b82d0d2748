#pragma once

#include <QLabel>

// The label of a lesson card's picture and of the calendar's empty state:
// it paints an overlay over its own content, chosen by the mode.
class KvLabel : public QLabel
{
    Q_OBJECT

public:
    enum Mode {
        PlainMode = 0,
        SectionMode = 1,   // the current section over a dark veil
        NoCourseMode = 2,  // the calendar's "no lessons" text
        MultiPlayMode = 4, // the section, plus a badge in the top-left corner
    };

    explicit KvLabel(QWidget *parent = nullptr);

    void setSectionText(const QString &text);
    void setBadgeText(const QString &text);
    void setMode(int mode);
    void setShowBadge(bool show);
    QString sectionText() const { return m_sectionText; }
    QString badgeText() const { return m_badgeText; }
    int mode() const { return m_mode; }
    bool showBadge() const { return m_showBadge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSection(QPainter &painter, const QRect &area);

    QString m_sectionText;
    QString m_badgeText;
    int m_mode = PlainMode;
    bool m_showBadge = false;
};
