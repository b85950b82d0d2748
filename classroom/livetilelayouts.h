#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <functional>

class PageGallery;
class PageSpeaker;
class QAbstractButton;
class QStackedWidget;

// The class video's two layouts and the tiles on them: the speaker layout
// (0: the teacher large, the speaking students in a row) and the gallery
// (1: every tile alike). Switching carries the live tiles, with their muted
// and loading states, over to the other page.
class LiveTileLayouts
{
    Q_DECLARE_TR_FUNCTIONS(KvBasicFrame)

public:
    static constexpr int Speaker = 0;
    static constexpr int Gallery = 1;

    LiveTileLayouts(QStackedWidget *pages, PageSpeaker *speaker, PageGallery *gallery, QAbstractButton *switchButton,
                    int teacherUid);

    int layoutType() const { return m_layoutType; }

    // A class was entered: the teacher alone on the speaker layout.
    void enterClass();
    // The class started: back to the speaker layout, students shown.
    void classStarted();
    // The other layout; with a running class the tiles go along, `speakers`
    // tells whether the speaker layout shows its student row.
    void toggle(bool classStarted, int speakers);

    // A tile for a speaking student (or a debug tile) on the current layout.
    void addStudent(int uid);
    void removeTile(int uid);
    void removeAllStudents();
    // The speaker layout's student row folds away (nobody speaks).
    void hideSpeakerRow();

    // The main window's binding of a uid's video to its tile, and the
    // unbinding, each with the main window's own log lines.
    static void bindTile(int uid);
    static void unbindTile(int uid);

private:
    void restoreTiles(const QStringList &states, const std::function<void(int)> &addUser);

    QStackedWidget *m_pages;
    PageSpeaker *m_speaker;
    PageGallery *m_gallery;
    QAbstractButton *m_switchButton;
    int m_teacherUid;
    int m_layoutType = Speaker;
};
