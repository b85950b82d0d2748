#pragma once

class QBoxLayout;
class QSplitter;

// The right-hand column of the live-class page: the student panel above the
// chat in one splitter, and a spacer below that takes the height when both
// are folded. Keeps each panel's share in sixteenths of the splitter's usable
// height (folded: the collapsed height) and the shares backed up before a
// panel folds, so that unfolding gives a panel back the height it had.
class RightColumnSplitter
{
public:
    RightColumnSplitter(QSplitter *splitter, QBoxLayout *column);

    // Half and half, both shown (entering a class).
    void initDefault();
    // Applies the shares to the splitter's children.
    void calcChildrenHeight();
    void backupStudentPercent();
    void backupChatPercent();
    // The teacher dragged the handle.
    void splitterMoved();

    // One panel folded or unfolded; `otherShown` tells whether the other
    // panel keeps its place.
    void studentListFolded(bool otherShown) { panelFolded(m_studentStretchFactor, m_chatStretchFactor, otherShown); }
    void chatFolded(bool otherShown) { panelFolded(m_chatStretchFactor, m_studentStretchFactor, otherShown); }
    void studentListUnfolded(bool otherShown)
    {
        panelUnfolded(m_studentStretchFactor, m_chatStretchFactor, m_studentPercent, otherShown);
    }
    void chatUnfolded(bool otherShown)
    {
        panelUnfolded(m_chatStretchFactor, m_studentStretchFactor, m_chatPercent, otherShown);
    }

private:
    int usableHeight() const;
    void panelFolded(double &own, double &other, bool otherShown);
    void panelUnfolded(double &own, double &other, double ownPercent, bool otherShown);

    QSplitter *m_splitter;
    QBoxLayout *m_column;
    // Sixteenths of the usable height; -1 is folded to the collapsed height.
    double m_studentStretchFactor = 5.0;
    double m_chatStretchFactor = 5.0;
    double m_studentPercent = 0;
    double m_chatPercent = 0;
    int m_studentHeight = 0;
    int m_chatHeight = 0;
    int m_splitterHeight = 0;
    int m_collapsedHeight = 25;
};
