#pragma once

class AgoraRenderView;
class QWidget;

// Makes the video tiles of the two layout pages.
class VideoTileFactory
{
public:
    // A new tile, registered with the view registry, camera and microphone
    // shown on. It is named after the student in the roster ("no-user"
    // when the roster has no name), the teacher's tile after the signed-in
    // account, as it is.
    static AgoraRenderView *create(int uid);
    // The uid's tile among the page's own tiles; null when it has none.
    static AgoraRenderView *tileOn(const QWidget *page, int uid);
};
