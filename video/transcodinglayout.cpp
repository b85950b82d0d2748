/*
 * Computes the position and size of each picture in the mixed stream with integer arithmetic;
 * nothing is kept between calls.
 */
#include "transcodinglayout.h"

#include "core/videouids.h"

namespace {

rtc::TranscodingUser entry(int uid, int x, int y, int width, int height, int zOrder)
{
    rtc::TranscodingUser user;
    user.uid = rtc::uid_t(uid);
    user.x = x;
    user.y = y;
    user.width = width;
    user.height = height;
    user.zOrder = zOrder;
    user.alpha = 1.0;
    user.audioChannel = 0;
    return user;
}

} // namespace

QVector<rtc::TranscodingUser> TranscodingLayout::users(const QList<int> &tileUids, bool shareActive)
{
    QList<int> row = tileUids;
    // Without a share the teacher is the main picture, so he is taken out of the row; a list
    // without him stays as it is.
    if (!shareActive)
        row.removeOne(VideoUid::Teacher);
    const int main = shareActive ? VideoUid::SharedWindow : VideoUid::Teacher;
    const int count = row.size();

    QVector<rtc::TranscodingUser> users;
    if (count == 0) {
        users.append(entry(main, 0, 0, CanvasWidth, CanvasHeight, 1));
        return users;
    }
    int width = 315;
    int height = SmallHeight;
    // From four pictures on, the fixed 315 by 180 gives way to a computed size: four get (1280 -
    // 15) / 4 = 316 wide and 316 * 9 / 16 = 177 high.
    if (SmallWidth * count >= CanvasWidth) {
        width = (CanvasWidth - Gap * (count - 1)) / count;
        height = width * 9 / 16;
    }
    users.append(entry(main, 0, height + Gap, CanvasWidth, CanvasHeight * 3 / 4 - Gap, 1));
    // Three pictures of 315 start at (1280 - 945) / 2 = 167, then 487 and 807.
    int x = (CanvasWidth - count * width) / 2;
    for (int uid : qAsConst(row)) {
        users.append(entry(uid, x, 0, width, height, 2));
        x += width + Gap;
    }
    return users;
}

rtc::TranscodingUser TranscodingLayout::teacherOnly()
{
    return entry(VideoUid::Teacher, 0, 0, CanvasWidth, CanvasHeight, 0);
}
