#pragma once

#include "devhttpmessage.h"

// Pictures of the demo (avatars, lesson thumbnails): PNGs drawn on request,
// each name its own colour, so no binary files are needed.
class DevPictures
{
public:
    static DevHttpResponse serve(const DevHttpRequest &request);
    static QByteArray picture(const QString &name);
};
